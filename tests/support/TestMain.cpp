#include <gtest/gtest.h>

#include <cstdlib>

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
    return RUN_ALL_TESTS();
}
