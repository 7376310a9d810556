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

int main(int argc, char** argv) {
    // Mesa keeps a shader cache in $HOME unless told not to; tests stay hermetic.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new VirtualClockListener);
    return RUN_ALL_TESTS();
}
