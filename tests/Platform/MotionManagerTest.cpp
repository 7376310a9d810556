/*
 * Checks cm::MotionManager, which samples a shared, settable gravity vector on a repeating timer
 * of the main RunLoop. Each sample goes to a handler if one is given, and is otherwise only stored
 * for deviceMotion(). Sampling runs between startDeviceMotionUpdates and stopDeviceMotionUpdates
 * or until the manager is released, and needs device motion to be available at start. Intervals
 * below kMinimumUpdateInterval are clamped, and non-finite gravity is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/cm/MotionManager.h"
#include "Platform/dispatch/RunLoop.h"

using cm::Acceleration;
using cm::MotionManager;
using dispatch::RunLoop;

TEST(MotionManager, SamplesGravityEveryIntervalOnTheMainRunLoop) {
    auto manager = MotionManager::create();
    manager->setDeviceMotionUpdateInterval(0.15);
    std::vector<double> sampleTimes;
    manager->startDeviceMotionUpdates([&](const cm::DeviceMotionPtr& motion) {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        sampleTimes.push_back(motion->timestamp());
    });
    EXPECT_TRUE(manager->isDeviceMotionActive());
    EXPECT_EQ(manager->deviceMotion(), nullptr);  // nothing before the first sample

    // With a 0.15 s interval, 0.14 s passes without a sample. The gravity set next is in place for
    // the samples at 0.15, 0.30 and 0.45, and the last of these falls at the end of the further
    // 0.31 s.
    RunLoop::main().runFor(0.14);
    EXPECT_TRUE(sampleTimes.empty());
    MotionManager::setGravity({-0.5, -0.5, 0});
    RunLoop::main().runFor(0.31);
    ASSERT_EQ(sampleTimes.size(), 3u);
    EXPECT_NEAR(sampleTimes[0], 0.15, 1e-9);
    EXPECT_NEAR(sampleTimes[2], 0.45, 1e-9);
    ASSERT_TRUE(manager->deviceMotion());
    EXPECT_EQ(manager->deviceMotion()->gravity(), (Acceleration{-0.5, -0.5, 0}));

    // Stopping cancels the timer, so a further second adds no samples.
    manager->stopDeviceMotionUpdates();
    RunLoop::main().runFor(1);
    EXPECT_EQ(sampleTimes.size(), 3u);
    EXPECT_FALSE(manager->isDeviceMotionActive());
    EXPECT_TRUE(manager->deviceMotion());  // the last sample stays readable
}

TEST(MotionManager, PullModeAndIntervalChangesWhileRunning) {
    auto manager = MotionManager::create();
    manager->setDeviceMotionUpdateInterval(1.0);
    manager->startDeviceMotionUpdates();
    RunLoop::main().runFor(0.5);
    // Changing the interval at 0.5 s restarts the period, so the first sample comes at 0.6 rather
    // than 1.0.
    manager->setDeviceMotionUpdateInterval(0.1);  // restarts the period now
    RunLoop::main().runFor(0.1);
    ASSERT_TRUE(manager->deviceMotion());
    EXPECT_NEAR(manager->deviceMotion()->timestamp(), 0.6, 1e-9);
    EXPECT_EQ(manager->deviceMotion()->gravity(), (Acceleration{0, 0, -1}));  // lying flat
}

TEST(MotionManager, UnavailableMotionNeverStarts) {
    // With device motion unavailable, starting does nothing: the manager never becomes active and
    // no sample is stored.
    MotionManager::setDeviceMotionAvailable(false);
    auto manager = MotionManager::create();
    manager->startDeviceMotionUpdates();
    RunLoop::main().runFor(1);
    EXPECT_FALSE(manager->isDeviceMotionActive());
    EXPECT_EQ(manager->deviceMotion(), nullptr);
}

TEST(MotionManager, SanitisesHostInput) {
    auto manager = MotionManager::create();
    // Zero, negative, NaN and 0.001 all end up as kMinimumUpdateInterval, so that minimum is at
    // least 0.001 s.
    for (double bad : {0.0, -1.0, double(NAN), 0.001}) {
        manager->setDeviceMotionUpdateInterval(bad);
        EXPECT_DOUBLE_EQ(manager->deviceMotionUpdateInterval(),
                         MotionManager::kMinimumUpdateInterval);
    }
    EXPECT_TRUE(MotionManager::setGravity({0, -1, 0}));
    // A non-finite component makes setGravity return false and keeps the earlier (0, -1, 0).
    EXPECT_FALSE(MotionManager::setGravity({NAN, 0, 0}));
    EXPECT_FALSE(MotionManager::setGravity({0, INFINITY, 0}));
    EXPECT_EQ(MotionManager::gravity(), (Acceleration{0, -1, 0}));
}

TEST(MotionManager, ReleasedManagerStopsItsTimer) {
    auto manager = MotionManager::create();
    manager->startDeviceMotionUpdates();
    // Exactly one timer is on the main run loop while updates run. Releasing the manager without
    // stopping it removes that timer.
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 1u);
    manager.reset();
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
}
