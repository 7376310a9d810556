#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "Platform/cl/LocationManager.h"
#include "Platform/cm/MotionManager.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/URLCache.h"
#include "Platform/ui/Device.h"

namespace {

// Every test starts on a fresh virtual clock bound to the test thread, so time only
// moves when the test says so, and with the simulated device (orientation, heading,
// motion) and the shared URL cache as a fresh process has them.
class VirtualClockListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        dispatch::RunLoop::main().useVirtualClock(0.0);
        ui::Device::current().resetToDefaults();
        cl::LocationManager::resetToDefaults();
        cm::MotionManager::resetToDefaults();
        ns::URLCache::shared()->removeAllCachedResponses();
    }
    void OnTestEnd(const testing::TestInfo&) override { dispatch::RunLoop::main().reset(); }
};

// With QV_TEST_TIMES=<file> in the environment, appends one line per test: its CPU
// seconds (every thread of the process, so Mesa's and the pools' count too), its wall
// seconds and its full name. scripts/slowest-tests ranks them.
class TestTimesListener : public testing::EmptyTestEventListener {
  public:
    explicit TestTimesListener(const char* path) : out_(path, std::ios::app) {}

  private:
    static double processCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    void OnTestStart(const testing::TestInfo&) override {
        cpuStart_ = processCpuSeconds();
        wallStart_ = std::chrono::steady_clock::now();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart_;
        out_ << processCpuSeconds() - cpuStart_ << ' ' << wall.count() << ' '
             << info.test_suite_name() << '.' << info.name() << std::endl;
    }

    std::ofstream out_;
    double cpuStart_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace

// Mesa reaches its thread-local data through TLS descriptors; this toolchain's address
// sanitizer misreads those __tls_get_addr calls, records a bogus dynamic TLS range and
// then crashes in the leak check at exit (at random, depending on layout and load).
// Dynamic TLS blocks are heap blocks reachable from the thread control block anyway,
// so the leak check loses nothing by not intercepting the call. Options given in
// ASAN_OPTIONS still win over these defaults.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv) {
    // Mesa keeps a shader cache in $HOME unless told not to; tests stay hermetic.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new VirtualClockListener);
    if (const char* path = std::getenv("QV_TEST_TIMES"); path && *path) {
        testing::UnitTest::GetInstance()->listeners().Append(new TestTimesListener(path));
    }
    return RUN_ALL_TESTS();
}
