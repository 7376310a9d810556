/*
 * Exercises the heading and authorization side of cl::LocationManager through a delegate that
 * records every callback. Static calls such as setAuthorizationStatus, injectHeading, injectError
 * and setHeadingAvailable drive all live managers at once. A manager reports headings only between
 * startUpdatingHeading and stopUpdatingHeading, and only those that pass its headingFilter. Calls
 * made on the main thread are delivered at once, while calls from other threads and the first
 * authorization report are queued on the main RunLoop until it runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/cl/LocationManager.h"
#include "Platform/dispatch/RunLoop.h"

using cl::AuthorizationStatus;
using cl::LocationManager;
using dispatch::RunLoop;

namespace {

// Records each delegate callback in arrival order, so tests can compare whole sequences.
struct RecordingDelegate : cl::LocationManagerDelegate {
    std::vector<double> trueHeadings;
    std::vector<AuthorizationStatus> statuses;
    std::vector<long> errors;
    int calibrationQuestions = 0;
    // Starts true and is ANDed on every heading callback, so a single delivery off the main thread
    // leaves it false for good.
    bool onMainThread = true;

    void locationManagerDidUpdateHeading(LocationManager&, const cl::HeadingPtr& heading) override {
        onMainThread = onMainThread && RunLoop::main().isMainThread();
        trueHeadings.push_back(heading->trueHeading());
    }
    void locationManagerDidFailWithError(LocationManager&, const ns::Error& error) override {
        errors.push_back(error.code());
    }
    void locationManagerDidChangeAuthorizationStatus(LocationManager&,
                                                     AuthorizationStatus status) override {
        statuses.push_back(status);
    }
    // Counts calibration questions and declines the display; the calibration test shows the
    // heading is still delivered afterwards.
    bool locationManagerShouldDisplayHeadingCalibration(LocationManager&) override {
        ++calibrationQuestions;
        return false;
    }
};

// Keeps a shared owner of the delegate beside the manager, because the manager holds its delegate
// only weakly and would otherwise lose it at once.
struct ManagerWithDelegate {
    std::shared_ptr<LocationManager> manager = LocationManager::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    ManagerWithDelegate() { manager->setDelegate(delegate); }
};

}  // namespace

TEST(LocationManager, ReportsTheCurrentAuthorisationOnceAfterCreationAndEveryChange) {
    ManagerWithDelegate m;
    // The first authorization report is posted to the main run loop, so it only arrives after
    // runFor(0). Setting an unchanged status reports nothing, which is why two Denied calls add
    // only one entry.
    EXPECT_TRUE(m.delegate->statuses.empty());  // not inside create()
    RunLoop::main().runFor(0);
    EXPECT_EQ(m.delegate->statuses,
              std::vector<AuthorizationStatus>{AuthorizationStatus::AuthorizedWhenInUse});
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);  // no change
    EXPECT_EQ(m.delegate->statuses.back(), AuthorizationStatus::Denied);
    EXPECT_EQ(m.delegate->statuses.size(), 2u);
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);
}

TEST(LocationManager, InjectedHeadingsReachOnlyUpdatingManagers) {
    ManagerWithDelegate updating, idle;
    updating.manager->startUpdatingHeading();
    // The first argument becomes trueHeading and the second magneticHeading. Delivery is
    // synchronous because the test runs on the main thread, and the manager keeps the heading,
    // timestamped with the run loop's wall clock.
    LocationManager::injectHeading(-10, 350);
    EXPECT_EQ(updating.delegate->trueHeadings, std::vector<double>{-10});
    EXPECT_TRUE(idle.delegate->trueHeadings.empty());
    ASSERT_TRUE(updating.manager->heading());
    EXPECT_DOUBLE_EQ(updating.manager->heading()->magneticHeading(), 350);
    EXPECT_DOUBLE_EQ(updating.manager->heading()->timestamp(), RunLoop::main().wallClockNow());

    // After stopUpdatingHeading, later injections leave the recorded count at one.
    updating.manager->stopUpdatingHeading();
    LocationManager::injectHeading(20, 20);
    EXPECT_EQ(updating.delegate->trueHeadings.size(), 1u);
}

TEST(LocationManager, HeadingFilterDropsSmallChangesMeasuredAcrossNorth) {
    ManagerWithDelegate m;
    m.manager->setHeadingFilter(2.0);
    m.manager->startUpdatingHeading();
    for (double magnetic : {359.0, 0.5, 1.5, 2.0, 1.0, -1.5}) {
        LocationManager::injectHeading(magnetic, magnetic);
    }
    // 359 first; 0.5 is 1.5 away across north; 1.5 is 2.5 away; 2.0 and 1.0 are within
    // 0.5 of 1.5; -1.5 is 3 away.
    EXPECT_EQ(m.delegate->trueHeadings, (std::vector<double>{359.0, 1.5, -1.5}));

    // A NaN filter is stored as kHeadingFilterNone. After that, even a heading equal to the last
    // delivered one (-1.5) is reported, taking the count from 3 to 4.
    m.manager->setHeadingFilter(NAN);
    EXPECT_EQ(m.manager->headingFilter(), LocationManager::kHeadingFilterNone);
    LocationManager::injectHeading(-1.5, -1.5);
    EXPECT_EQ(m.delegate->trueHeadings.size(), 4u);
}

TEST(LocationManager, UnusableHeadingsAndMissingHardwareDeliverNothing) {
    ManagerWithDelegate m;
    m.manager->startUpdatingHeading();
    // A non-finite true or magnetic value makes the heading unusable, so neither injection reaches
    // the delegate. Once heading hardware is marked unavailable, even a valid heading is dropped.
    LocationManager::injectHeading(NAN, 10);
    LocationManager::injectHeading(10, INFINITY);
    EXPECT_TRUE(m.delegate->trueHeadings.empty());

    LocationManager::setHeadingAvailable(false);
    EXPECT_FALSE(LocationManager::headingAvailable());
    LocationManager::injectHeading(10, 10);
    EXPECT_TRUE(m.delegate->trueHeadings.empty());
}

TEST(LocationManager, HeadingWithoutAccuracyAsksAboutCalibrationFirst) {
    ManagerWithDelegate m;
    m.manager->startUpdatingHeading();
    // The third constructor argument of -1, which the test name treats as missing accuracy, causes
    // one calibration question before the heading with trueHeading 12 is delivered.
    LocationManager::injectHeading(cl::Heading(10, 12, -1, 0));
    EXPECT_EQ(m.delegate->calibrationQuestions, 1);
    EXPECT_EQ(m.delegate->trueHeadings, std::vector<double>{12});
}

TEST(LocationManager, InjectionFromAnotherThreadArrivesOnTheMainThread) {
    ManagerWithDelegate m;
    m.manager->startUpdatingHeading();
    std::thread sensor([] {
        LocationManager::injectHeading(90, 91);
        LocationManager::injectError(ns::Error(ns::kURLErrorDomain, 1, "heading failure"));
    });
    sensor.join();
    // Both calls were posted from the sensor thread, so nothing arrives until the main run loop
    // runs. runUntil stops once the error is seen, and by then the heading, posted first, has been
    // delivered on the main thread.
    EXPECT_TRUE(m.delegate->trueHeadings.empty());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !m.delegate->errors.empty(); }));
    EXPECT_EQ(m.delegate->trueHeadings, std::vector<double>{90});
    EXPECT_TRUE(m.delegate->onMainThread);
    EXPECT_EQ(m.delegate->errors, std::vector<long>{1});
}

TEST(LocationManager, DelegateIsWeakAndReleasedManagersAreSkipped) {
    auto manager = LocationManager::create();
    auto delegate = std::make_shared<RecordingDelegate>();
    manager->setDelegate(delegate);
    manager->startUpdatingHeading();
    std::weak_ptr<RecordingDelegate> weakDelegate = delegate;
    delegate.reset();
    EXPECT_TRUE(weakDelegate.expired());
    // The delegate is gone, so the heading is kept on the manager but reported to nobody.
    LocationManager::injectHeading(1, 1);  // no delegate: stored, not reported
    EXPECT_TRUE(manager->heading());
    std::weak_ptr<LocationManager> weakManager = manager;
    manager.reset();
    EXPECT_TRUE(weakManager.expired());
    // Injection skips released managers, and the authorization report queued by create() runs
    // after its manager no longer exists.
    LocationManager::injectHeading(5, 5);
    RunLoop::main().runFor(0);  // the creation-time report finds no manager
}
