/*
 * Tests how the map direction handler combines the compass heading, the location course and the
 * navigation route direction under the host's rotation source bits, and how device compass
 * readings reach it as notifications. Each fixture test runs once per core view backend; the
 * fixture supplies the view and the wendmoor object, and TearDown restores the location manager
 * defaults changed by some tests. The last two tests check the compass helper singleton: which
 * authorisation states start heading updates, the notification it posts for each heading, and
 * following the device orientation.
 */
#include <gtest/gtest.h>

#include "Platform/cl/LocationManager.h"
#include "Platform/ns/NotificationCenter.h"
#include "Platform/ui/Device.h"
#include "QuorvelWendmoor/core/QVLLudrinCompassBearingHelper.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"

namespace {

using coretest::CoreViewFixture;

// Source bits, combined with | to enable several inputs at once.
constexpr std::uint64_t kCompass = QVLMapRotationSourceCompass;
constexpr std::uint64_t kRoute = QVLMapRotationSourceNavigationRoute;
constexpr std::uint64_t kCourse = QVLMapRotationSourceLocationCourse;

class QVLMapDirectionHandlerTest : public CoreViewFixture {
  protected:
    void TearDown() override {
        cl::LocationManager::resetToDefaults();
        CoreViewFixture::TearDown();
    }

    // The handler is fetched from the view on each use.
    std::shared_ptr<QVLMapDirectionHandler> handler() const { return view->mapDirectionHandler(); }

    // True and magnetic heading carry the same value, so either one the handler reads gives the
    // same result.
    void postTrueHeading(double trueNorth) {
        ns::NotificationCenter::defaultCenter().post(
            kQVLLudrinCompassHeadingUpdateNotification, nullptr,
            ns::Dictionary{{kQVLLudrinCompassHeadingValueTrueNorth, trueNorth},
                           {kQVLLudrinCompassHeadingValueMagneticHeading, trueNorth}});
    }
};

TEST_P(QVLMapDirectionHandlerTest, CombinationTable) {
    struct Case {
        const char* name;
        std::uint64_t bits;
        double compass, course, route;
        bool navigating;
        double map, marker;
        bool canRotate;
    };
    // -1 means unset. Course beats compass, route counts only while navigating, the map takes the
    // route when the compass is under 90 degrees from it, and the marker takes it when closer
    // still: 15 qualifies, 21 does not.
    const Case cases[] = {
        {"all unset", kCompass | kRoute | kCourse, -1, -1, -1, false, -1, -1, false},
        {"unset, route bit while navigating", kCompass | kRoute | kCourse, -1, -1, -1, true, -1, -1,
         true},
        {"compass only", kCompass, 30, -1, -1, false, 30, 30, true},
        {"course wins over the compass", kCompass | kCourse, 30, 200, -1, false, 200, 200, true},
        {"course without its bit is ignored", kCompass, 30, 200, -1, false, 30, 30, true},
        {"compass without its bit", kCourse, 30, -1, -1, false, -1, -1, false},
        {"route without navigation is ignored", kCompass | kRoute, 100, -1, 10, false, 100, 100,
         true},
        {"route only", kRoute, -1, -1, 10, true, 10, -1, true},
        {"difference of exactly 90 keeps the raw direction", kCompass | kRoute, 100, -1, 10, true,
         100, 100, true},
        {"difference of 89 takes the route for the map", kCompass | kRoute, 99, -1, 10, true, 10,
         99, true},
        {"difference of 15 takes the route for the marker", kCompass | kRoute, 25, -1, 10, true, 10,
         10, true},
        {"difference of 21 keeps the marker's own", kCompass | kRoute, 31, -1, 10, true, 10, 31,
         true},
        {"across north", kCompass | kRoute, 5, -1, 350, true, 350, 350, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all three inputs, so nothing carries over from the case before on the
        // shared handler.
        wendmoor->setMapRotationSource(c.bits);
        view->activeNavigation = c.navigating;
        handler()->setCompassDirection(c.compass);
        handler()->setLocationDirection(c.course);
        handler()->setNavigationRouteDirection(c.route);
        EXPECT_EQ(handler()->mapDirection(), c.map);
        EXPECT_EQ(handler()->positionMarkerDirection(), c.marker);
        EXPECT_EQ(handler()->canRotateMap(), c.canRotate);
    }
}

// Without heading hardware the host's bearing still becomes the compass direction, but the
// marker's direction indicator is offered only after the device compass is switched off for
// bearings.
TEST_P(QVLMapDirectionHandlerTest,
       HostBearingCountsWithoutHeadingHardwareOnlyWhenTheDeviceCompassIsOff) {
    cl::LocationManager::setHeadingAvailable(false);
    wendmoor->setCompassBearing(40.0);
    EXPECT_EQ(handler()->compassDirection(), 40.0);
    EXPECT_FALSE(handler()->canShowMapMarkerDirectionIndicator());
    wendmoor->setUseDeviceCompassForBearing(false);
    EXPECT_TRUE(handler()->canShowMapMarkerDirectionIndicator());
}

TEST_P(QVLMapDirectionHandlerTest, DeviceHeadingIsFoldedIntoAFullCircle) {
    // Readings fold into [0, 360): -10 becomes 350, 370 becomes 10.
    const std::pair<double, double> cases[] = {
        {-10.0, 350.0}, {370.0, 10.0}, {0.0, 0.0}, {359.5, 359.5}};
    for (const auto& [reported, direction] : cases) {
        postTrueHeading(reported);
        EXPECT_DOUBLE_EQ(handler()->compassDirection(), direction) << reported;
    }
    // A reading without a number tells nothing.
    ns::NotificationCenter::defaultCenter().post(kQVLLudrinCompassHeadingUpdateNotification);
    // Neither the reading without user info nor the NaN may replace the last good value, 359.5.
    postTrueHeading(std::nan(""));
    EXPECT_DOUBLE_EQ(handler()->compassDirection(), 359.5);
}

TEST_P(QVLMapDirectionHandlerTest, DeviceHeadingIsIgnoredWhileTheHostSuppliesTheBearing) {
    // With the host supplying the bearing, a device heading must not overwrite it.
    wendmoor->setUseDeviceCompassForBearing(false);
    wendmoor->setCompassBearing(120.0);
    postTrueHeading(20.0);
    EXPECT_EQ(handler()->compassDirection(), 120.0);
}

TEST_P(QVLMapDirectionHandlerTest, CourseAndRouteChangesTurnThePositionMarker) {
    restAt({47.4, 8.5}, 18.0);
    view->marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    view->marker->setPosition({47.4, 8.5});
    view->marker->setIcon(gfx::Image::filled(8, 8, {0, 0, 255, 255}));
    view->marker->setFlat(true);
    view->marker->setMapView(view->mapViewWrapper());
    wendmoor->setMapRotationSource(kCourse);
    // A nonzero duration makes a course change redraw the marker icon and then rotate it over the
    // next second.
    wendmoor->setMapMarkerRotationDuration(0.3);
    view->calls.clear();
    handler()->setLocationDirection(80.0);
    EXPECT_EQ(view->calls, std::vector<std::string>{"updatePositionMarkerIconWithState"});
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_NEAR(view->marker->rotation(), 80.0, 1e-6);

    // Short durations are left to the camera updates; a compass change only stores.
    wendmoor->setMapMarkerRotationDuration(0.0);
    // With duration 0 the handler leaves the marker's rotation at 80 after the course change.
    handler()->setLocationDirection(120.0);
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_NEAR(view->marker->rotation(), 80.0, 1e-6);
    view->calls.clear();
    // With only the course bit set, a compass change updates stored state and makes no view calls.
    handler()->setCompassDirection(10.0);
    EXPECT_TRUE(view->calls.empty());
}

// One instantiation per core view backend, named by backend.
INSTANTIATE_TEST_SUITE_P(Backends, QVLMapDirectionHandlerTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);

// --- the compass -------------------------------------------------------------------------

TEST(QVLLudrinCompassBearingHelperTest, OnlyAnAuthorisedStatusStartsHeadingUpdates) {
    // Both calls return the same shared instance.
    const auto compass = QVLLudrinCompassBearingHelper::sharedInstance();
    ASSERT_EQ(compass, QVLLudrinCompassBearingHelper::sharedInstance());
    const auto manager = compass->locationManager();
    ASSERT_TRUE(manager);
    // Heading updates are filtered at 2 degrees and the calibration display is declined.
    EXPECT_EQ(manager->headingFilter(), 2.0);
    EXPECT_FALSE(compass->locationManagerShouldDisplayHeadingCalibration(*manager));
    const std::pair<cl::AuthorizationStatus, bool> cases[] = {
        {cl::AuthorizationStatus::NotDetermined, false},
        {cl::AuthorizationStatus::Restricted, false},
        {cl::AuthorizationStatus::Denied, false},
        {cl::AuthorizationStatus::AuthorizedAlways, true},
        {cl::AuthorizationStatus::AuthorizedWhenInUse, true},
    };
    for (const auto& [status, starts] : cases) {
        // Stopping first means an update found running was started by this status alone.
        manager->stopUpdatingHeading();
        compass->locationManagerDidChangeAuthorizationStatus(*manager, status);
        EXPECT_EQ(manager->isUpdatingHeading(), starts) << static_cast<int>(status);
    }
}

TEST(QVLLudrinCompassBearingHelperTest, PostsTheHeadingAndFollowsTheDeviceOrientation) {
    const auto compass = QVLLudrinCompassBearingHelper::sharedInstance();
    const auto manager = compass->locationManager();
    manager->startUpdatingHeading();
    std::optional<double> trueNorth, magnetic;
    // The local's address only serves as the observer key, and the observer is removed before the
    // captured locals can go out of scope.
    int observer = 0;
    ns::NotificationCenter::defaultCenter().addObserver(
        &observer,
        [&](const ns::Notification& n) {
            trueNorth = n.userInfo.numberValue(kQVLLudrinCompassHeadingValueTrueNorth);
            magnetic = n.userInfo.numberValue(kQVLLudrinCompassHeadingValueMagneticHeading);
        },
        kQVLLudrinCompassHeadingUpdateNotification);
    // The values are checked right after this call, so the notification is posted within
    // injectHeading, true heading first, then magnetic.
    cl::LocationManager::injectHeading(33.0, 31.0);
    ns::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(trueNorth, 33.0);
    EXPECT_EQ(magnetic, 31.0);

    // The device orientation is passed on as the manager's heading orientation.
    ui::Device::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(manager->headingOrientation(), cl::DeviceOrientation::LandscapeLeft);
    // The device and location manager are shared by all tests, so both are reset before the next
    // one.
    ui::Device::current().resetToDefaults();
    cl::LocationManager::resetToDefaults();
}

}  // namespace
