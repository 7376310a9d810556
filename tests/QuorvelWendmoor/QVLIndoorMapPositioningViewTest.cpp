/*
 * Parameterized tests, run once per map backend, check how the positioning view handles positions
 * and beacon events. These arrive as notifications or from the host. The tests cover showing the
 * marker and accuracy circle, switching levels, expiring the stored position, restoring follow
 * mode and telling the host about levels. Time is advanced only through the main run loop, so
 * timers, level-change spacing and expiry are exact. The fixture supplies the view, the host
 * recorder, settle() and the controller. positionIsShown counts a position as shown only while
 * both elements sit on the view's current map adapter. The Google Maps checks compile only when
 * that SDK is built in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/Timer.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelSwitcher.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningAccuracyAnimationTask.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"
#include "QuorvelWendmoor/support/PositioningFixture.h"
#include "QuorvelWendmoor/support/RecordingPositionElements.h"

namespace {

using dispatch::RunLoop;
using positiontest::positionAt;
using positiontest::postBeaconEvent;
using positiontest::postPosition;

// A point in the middle of the main corridor.
constexpr double kCorridorX = 40.0;
constexpr double kCorridorY = 30.0;

// Adds two helpers on top of the shared positioning fixture.
class PositioningViewTest : public positiontest::PositioningFixture {
  protected:
    // The level is passed as the location's altitude, which is why the altitude tests below reuse
    // this helper with non-integral and huge values.
    cl::LocationPtr corridorPosition(double level, double accuracy = 3.0) const {
        return positionAt(kCorridorX, kCorridorY, level, accuracy);
    }
    // Both elements must exist and be attached to the current map adapter. After a plan change
    // replaces the adapter, elements left on the old one do not count.
    bool positionIsShown() const {
        const auto marker = view->positionMarker();
        const auto& circle = view->positionAccuracyCircle();
        return marker && circle && marker->mapView() == view->mapViewWrapper() &&
               circle->mapView() == view->mapViewWrapper();
    }
};

TEST_P(PositioningViewTest, APositionOnTheDisplayedLevelShowsMarkerAndCircle) {
    AppearanceGlobalsGuard look;
    // The circle colour is set to pure green, so the fill below must read green 1.0 at alpha 0.3.
    kQVLWendmoorAppearancePositionAccuracyCircleColor = "00FF00";
    // An accuracy of 0.2 is below the minimum, so the circle is expected at
    // kQVLMinimumAnimationRadius rather than 0.2.
    const auto position = corridorPosition(0, 0.2);
    postPosition(position);

    EXPECT_EQ(view->lastCalculatedIndoorLocation(), position);
    ASSERT_TRUE(positionIsShown());
    const auto marker = view->positionMarker();
    const auto& circle = view->positionAccuracyCircle();
    EXPECT_EQ(marker->zIndex(), kQVLWendmoorZIndexPositionMarker);
    EXPECT_EQ(circle->zIndex(), kQVLWendmoorZIndexPositionAccuracyCircle);
    EXPECT_TRUE(marker->flat());
    EXPECT_FALSE(marker->tappable());
    EXPECT_TRUE(marker->icon());
    // The circle never shows less than half a metre; its fill is the look's colour, light.
    EXPECT_DOUBLE_EQ(circle->radius(), kQVLMinimumAnimationRadius);
    ASSERT_TRUE(circle->fillColor());
    EXPECT_DOUBLE_EQ(circle->fillColor()->green, 1.0);
    EXPECT_DOUBLE_EQ(circle->fillColor()->alpha, 0.3);
    // Same level, no change: the host hears nothing.
    EXPECT_EQ(view->currentLevelNumber(), 0);
    EXPECT_TRUE(host->detectedLevels.empty());

    // Once the marker's move has run, the marker and circle rest on the posted coordinate.
    settle();
    EXPECT_NEAR(marker->position().latitude, position->coordinate().latitude, 1e-9);
    EXPECT_NEAR(circle->position().longitude, position->coordinate().longitude, 1e-9);
}

TEST_P(PositioningViewTest, APositionOffTheDisplayedLevelShowsNothingThere) {
    // Level 7 is not in the building: no plan can follow, the host is told instead. An
    // altitude of 0.5 truncates to the shown level 0 (no change) but is not on it.
    struct Case {
        double altitude;
        std::vector<std::int64_t> reported;
    };
    // Altitude 7.0 is reported to the host as level 7. Altitude 0.5 reports nothing, yet its
    // marker is still removed.
    const Case cases[] = {{7.0, {7}}, {0.5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude);
        // Each case starts again from a shown position on level 0, so the removal below is a real
        // change.
        postPosition(corridorPosition(0));
        ASSERT_TRUE(positionIsShown());
        host->detectedLevels.clear();

        postPosition(corridorPosition(c.altitude));
        EXPECT_FALSE(view->positionMarker());
        EXPECT_FALSE(view->positionAccuracyCircle());
        EXPECT_EQ(view->lastPositionMarkerDirectionState(), 0);
        EXPECT_EQ(view->currentLevelNumber(), 0);
        EXPECT_EQ(host->detectedLevels, c.reported);
    }
    // The same unknown level again is not asked for again.
    host->detectedLevels.clear();
    // Three repeats of level 7, one of them after 5 s, must produce no new report. The level was
    // already reported in the loop above.
    postPosition(corridorPosition(7.0));
    postPosition(corridorPosition(7.0));
    RunLoop::main().runFor(5.0);
    postPosition(corridorPosition(7.0));
    EXPECT_TRUE(host->detectedLevels.empty());
}

// The first automatic switch happens at once. A second within 3 s is refused: the marker is
// removed and the level stays until the spacing has passed.
TEST_P(PositioningViewTest, AutomaticLevelChangesAreSpacedThreeSecondsApart) {
    postPosition(corridorPosition(1));
    EXPECT_EQ(view->currentLevelNumber(), 1);
    EXPECT_EQ(view->levelNumberOnLastUpdate(), 1);
    // The new plan replaced the map: marker and circle are on the new adapter.
    EXPECT_TRUE(positionIsShown());
    settle();
    EXPECT_TRUE(positionIsShown());

    // t = 1 s: too soon after the change.
    postPosition(corridorPosition(2));
    EXPECT_EQ(view->currentLevelNumber(), 1);
    EXPECT_FALSE(view->positionMarker());
    EXPECT_EQ(view->levelNumberOnLastUpdate(), 1);

    // Together with the earlier second, 2.1 s brings the run loop past the 3 s spacing.
    RunLoop::main().runFor(2.1);  // t = 3.1 s
    postPosition(corridorPosition(2));
    EXPECT_EQ(view->currentLevelNumber(), 2);
    EXPECT_TRUE(positionIsShown());

    // Without spacing, the next level follows at once.
    wendmoor->setImmediateLevelSwitch(true);
    EXPECT_TRUE(view->immediateLevelSwitch());
    postPosition(corridorPosition(0));
    EXPECT_EQ(view->currentLevelNumber(), 0);
    // The host hears of each change once its plan is shown.
    settle();
    // Each switch appears once, in order, once settle has let the new plans show.
    EXPECT_EQ(host->detectedLevels, (std::vector<std::int64_t>{1, 2, 0}));
}

// With the wall clock set back an hour, 3.1 s of run-loop time still permits the next switch, so
// the spacing cannot be blocked by a negative wall-clock difference.
TEST_P(PositioningViewTest, SettingTheClockBackDoesNotBlockLevelChanges) {
    postPosition(corridorPosition(1));
    ASSERT_EQ(view->currentLevelNumber(), 1);
    auto& loop = RunLoop::main();
    loop.setVirtualWallClockNow(loop.wallClockNow() - 3600.0);
    loop.runFor(3.1);
    postPosition(corridorPosition(2));
    EXPECT_EQ(view->currentLevelNumber(), 2);
}

// While the user scrolls freely, a position on level 1 switches nothing and
// levelNumberOnLastUpdate stays 0. Going back to follow mode switches to the user's level at once.
TEST_P(PositioningViewTest, AMovedMapWaitsForFollowModeBeforeChangingLevel) {
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    postPosition(corridorPosition(1));
    EXPECT_EQ(view->currentLevelNumber(), 0);
    EXPECT_EQ(view->levelNumberOnLastUpdate(), 0);

    // Back in follow mode the map goes to the user's level.
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
    EXPECT_EQ(view->currentLevelNumber(), 1);
    settle();
    EXPECT_TRUE(positionIsShown());
}

TEST_P(PositioningViewTest, APositionExpiresTwentySecondsAfterTheLastNews) {
    postPosition(corridorPosition(0));
    RunLoop::main().runFor(10.0);
    postPosition(corridorPosition(0));  // restarts the 20 s
    RunLoop::main().runFor(19.9);
    EXPECT_TRUE(view->lastCalculatedIndoorLocation());
    EXPECT_TRUE(positionIsShown());

    RunLoop::main().runFor(0.2);
    EXPECT_FALSE(view->lastCalculatedIndoorLocation());
    EXPECT_FALSE(view->positionMarker());
    EXPECT_FALSE(view->positionAccuracyCircle());
    EXPECT_EQ(view->levelNumberOnLastUpdate(), kQVLWendmoorInvalidLevelNumber);
    EXPECT_FALSE(view->lastAutomaticLevelChangeDate());
    EXPECT_FALSE(view->invalidateIndoorLocationTimer());
}

// A position within 5 s of a beacon event keeps the beacon's timer. One later than that replaces
// it, so the expiry moves to 20 s after the second position.
TEST_P(PositioningViewTest, ABeaconEventKeepsItsTimerAgainstPositionsWithinFiveSeconds) {
    postBeaconEvent();  // t = 0: expiry at 20
    const auto beaconTimer = view->invalidateIndoorLocationTimer();
    ASSERT_TRUE(beaconTimer);
    // The beacon time is stored as the run loop's current time, exactly.
    EXPECT_EQ(view->lastBeaconRangeRange(), RunLoop::main().now());

    RunLoop::main().runFor(3.0);
    postPosition(corridorPosition(0));  // t = 3: leaves the beacon's timer alone
    EXPECT_EQ(view->invalidateIndoorLocationTimer(), beaconTimer);

    RunLoop::main().runFor(3.0);
    postPosition(corridorPosition(0));  // t = 6: restarts it, expiry at 26
    EXPECT_NE(view->invalidateIndoorLocationTimer(), beaconTimer);
    EXPECT_FALSE(beaconTimer->isValid());

    RunLoop::main().runFor(19.9);
    EXPECT_TRUE(view->lastCalculatedIndoorLocation());
    RunLoop::main().runFor(0.2);
    EXPECT_FALSE(view->lastCalculatedIndoorLocation());
}

// Leaving the window invalidates and drops the expiry timer. The stored position then survives 30
// s, and neither positions nor beacon events start a new timer.
TEST_P(PositioningViewTest, LeavingTheWindowStopsTheExpiry) {
    postPosition(corridorPosition(0));
    const auto timer = view->invalidateIndoorLocationTimer();
    ASSERT_TRUE(timer);
    wendmoor->removeFromSuperview();
    EXPECT_FALSE(view->invalidateIndoorLocationTimer());
    EXPECT_FALSE(timer->isValid());
    RunLoop::main().runFor(30.0);
    EXPECT_TRUE(view->lastCalculatedIndoorLocation());

    // Outside a window neither positions nor beacon events start a timer.
    postPosition(corridorPosition(0));
    postBeaconEvent();
    EXPECT_FALSE(view->invalidateIndoorLocationTimer());
}

// Notifications posted from another thread change nothing until the main run loop runs its pending
// tasks. So all handling happens on the main thread.
TEST_P(PositioningViewTest, NotificationsPostedOffTheMainThreadAreHandledOnIt) {
    const auto position = corridorPosition(0);
    std::thread poster([&] {
        postPosition(position);
        postBeaconEvent();
    });
    poster.join();
    // Nothing touched the views from the poster's thread.
    EXPECT_FALSE(view->lastCalculatedIndoorLocation());
    EXPECT_FALSE(view->positionMarker());
    EXPECT_FALSE(view->lastBeaconRangeRange());

    RunLoop::main().runPendingTasks();
    EXPECT_EQ(view->lastCalculatedIndoorLocation(), position);
    EXPECT_TRUE(positionIsShown());
    EXPECT_TRUE(view->lastBeaconRangeRange());
}

// In map-only display a new position removes marker and circle. It neither replaces the stored
// position nor switches to its level.
TEST_P(PositioningViewTest, MapOnlyDisplayRemovesMarkerAndKeepsTheStoredPosition) {
    const auto shown = corridorPosition(0);
    postPosition(shown);
    ASSERT_TRUE(positionIsShown());
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStateMapOnly);
    postPosition(corridorPosition(1));
    EXPECT_FALSE(view->positionMarker());
    EXPECT_FALSE(view->positionAccuracyCircle());
    EXPECT_EQ(view->lastCalculatedIndoorLocation(), shown);
    EXPECT_EQ(view->currentLevelNumber(), 0);
}

// A location key carrying a string, a notification with no payload and a null position are each
// ignored. The earlier position stays shown.
TEST_P(PositioningViewTest, ANotificationWithoutLocationIsIgnored) {
    postPosition(corridorPosition(0));
    ns::Dictionary wrongPayload;
    wrongPayload.set(kQVLIndoorLocationCalculatedLocationKey, std::string("47.4,8.5"));
    ns::NotificationCenter::defaultCenter().post(kQVLIndoorLocationCalculatedNotification, nullptr,
                                                 wrongPayload);
    ns::NotificationCenter::defaultCenter().post(kQVLIndoorLocationCalculatedNotification);
    postPosition(nullptr);
    EXPECT_TRUE(positionIsShown());
}

// The first position yields -1, no direction. The second yields 90, the course of the position
// before it, not its own 180.
TEST_P(PositioningViewTest, TheCourseOfThePreviousPositionTurnsTheMarker) {
    const auto& directions = view->mapDirectionHandler();
    postPosition(positionAt(40, 30, 0, 3.0, 90.0));
    EXPECT_DOUBLE_EQ(directions->locationDirection(), -1.0);
    postPosition(positionAt(41, 30, 0, 3.0, 180.0));
    EXPECT_DOUBLE_EQ(directions->locationDirection(), 90.0);
}

// NaN, the infinities, ±1e300 and ±9.3e18 all lie outside the int64 range. Each is stored but
// switches no level, shows no marker and tells the host nothing.
TEST_P(PositioningViewTest, AltitudesThatAreNoLevelAreStoredButSwitchNothing) {
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300,
                            -1e300,
                            9.3e18,
                            -9.3e18};
    for (double altitude : cases) {
        SCOPED_TRACE(altitude);
        const auto position = corridorPosition(altitude);
        postPosition(position);
        EXPECT_EQ(view->lastCalculatedIndoorLocation(), position);
        EXPECT_EQ(view->currentLevelNumber(), 0);
        EXPECT_EQ(view->levelNumberOnLastUpdate(), 0);
        EXPECT_FALSE(view->positionMarker());
        EXPECT_TRUE(host->detectedLevels.empty());
    }
    // levelNumberForLocation returns nothing out of range and truncates toward zero within it:
    // -2.9 gives -2, and -9.2e18 still fits an int64.
    EXPECT_FALSE(QVLIndoorMapPositioningView::levelNumberForLocation(*corridorPosition(9.3e18)));
    EXPECT_EQ(QVLIndoorMapPositioningView::levelNumberForLocation(*corridorPosition(-2.9)), -2);
    EXPECT_EQ(QVLIndoorMapPositioningView::levelNumberForLocation(*corridorPosition(-9.2e18)),
              static_cast<std::int64_t>(-9.2e18));
}

// A null host position is ignored. A real one is handled like a notification, storing it and, with
// immediate switching, changing to level 1.
TEST_P(PositioningViewTest, TheHostsPositionsAreHandledAndANullOneIsIgnored) {
    wendmoor->setImmediateLevelSwitch(true);
    postPosition(corridorPosition(2));
    ASSERT_EQ(view->currentLevelNumber(), 2);
    const auto stored = view->lastCalculatedIndoorLocation();

    wendmoor->publishPositionUpdate(nullptr);
    EXPECT_EQ(view->currentLevelNumber(), 2);
    EXPECT_EQ(view->lastCalculatedIndoorLocation(), stored);

    const auto hostPosition = corridorPosition(1);
    wendmoor->publishPositionUpdate(hostPosition);
    EXPECT_EQ(view->lastCalculatedIndoorLocation(), hostPosition);
    EXPECT_EQ(view->currentLevelNumber(), 1);
}

// The public speed 2 is stored in the view as its reciprocal 0.5, a duration factor.
TEST_P(PositioningViewTest, PositionMarkerSpeedIsTheReciprocalOfTheDurationFactor) {
    wendmoor->setPositionMarkerSpeed(2.0f);
    EXPECT_FLOAT_EQ(view->positionMarkerSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(wendmoor->positionMarkerSpeed(), 2.0f);
    // No speed, a backward one, no number or one whose reciprocal overflows: the last good
    // one stays.
    const float refused[] = {0.0f,
                             -0.0f,
                             -1.0f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::denorm_min()};
    for (float speed : refused) {
        SCOPED_TRACE(speed);
        wendmoor->setPositionMarkerSpeed(speed);
        EXPECT_FLOAT_EQ(wendmoor->positionMarkerSpeed(), 2.0f);
    }

    // The marker's move takes the factor times the update duration.
    auto marker = std::make_shared<fake::RecordingMarker>();
    wendmoor->setPositionMarker(marker);
    EXPECT_EQ(wendmoor->positionMarker(), marker);
    postPosition(corridorPosition(0));
    ASSERT_EQ(marker->moves.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(marker->moves[0].duration),
                    0.5f * kQVLWendmoorPositionMarkerUpdateDuration);
    EXPECT_EQ(marker->mapView(), view->mapViewWrapper());
    EXPECT_EQ(marker->zIndex(), kQVLWendmoorZIndexPositionMarker);

    // Without animation the marker jumps.
    wendmoor->setAnimatePositionMarker(false);
    EXPECT_FALSE(view->animatePositionMarker());
    const auto next = positionAt(50, 30, 0);
    postPosition(next);
    EXPECT_EQ(marker->moves.size(), 1u);
    EXPECT_DOUBLE_EQ(marker->position().latitude, next->coordinate().latitude);
}

// The view is torn down first, so the new one is built while the controller already holds a
// position.
TEST_P(PositioningViewTest, TheOutsidePlatformsPositionIsTakenOverAtSetUp) {
    wendmoor->removeFromSuperview();
    view.reset();
    wendmoor.reset();
    const auto platformPosition = corridorPosition(1);
    // At creation the new view takes the controller's stored position and loads its level 1.
    // Outside a window, it starts no expiry timer.
    controller()->setLastCalculatedIndoorLocation(platformPosition);

    wendmoor = QVLWendmoor::create({0, 0, 320, 480});
    view = wendmoor->mapView();
    EXPECT_EQ(view->lastCalculatedIndoorLocation(), platformPosition);
    // The view starts with no level: the user's level is loaded; outside a window no
    // expiry timer starts.
    EXPECT_EQ(view->currentLevelNumber(), 1);
    EXPECT_FALSE(view->invalidateIndoorLocationTimer());
}

TEST_P(PositioningViewTest, ANewMapAdapterDropsMarkerAndCircle) {
    postPosition(corridorPosition(0));
    ASSERT_TRUE(positionIsShown());
    // Building a new map adapter drops both elements, and the next position creates them again on
    // the new adapter.
    view->initNewMapviewAndConfigureLikeCurrentOne();
    EXPECT_FALSE(view->positionMarker());
    EXPECT_FALSE(view->positionAccuracyCircle());
    postPosition(corridorPosition(0));
    EXPECT_TRUE(positionIsShown());
}

// In follow mode the camera target is the circle's position. In free scrolling it is the map
// camera's current target.
TEST_P(PositioningViewTest, TheCameraFollowsTheCircleOnlyWhileFollowing) {
    postPosition(corridorPosition(0));
    settle();
    const auto& circle = view->positionAccuracyCircle();
    ASSERT_TRUE(circle);
    const auto target = view->cameraTargetForMapViewAutorotationOrViewingAngleAnimation();
    EXPECT_DOUBLE_EQ(target.latitude, circle->position().latitude);
    EXPECT_DOUBLE_EQ(target.longitude, circle->position().longitude);

    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    const auto cameraTarget = view->mapViewWrapper()->camera()->target();
    const auto freeTarget = view->cameraTargetForMapViewAutorotationOrViewingAngleAnimation();
    EXPECT_DOUBLE_EQ(freeTarget.latitude, cameraTarget.latitude);
    EXPECT_DOUBLE_EQ(freeTarget.longitude, cameraTarget.longitude);
}

// Follow mode comes back for a fresh position on screen. Force restores it for a position off
// screen. A position on another level also needs the level difference ignored. A 25 s old position
// is never restored, even with both flags set.
TEST_P(PositioningViewTest, FollowModeComesBackOnlyForAFreshPositionOnTheShownLevel) {
    struct Case {
        const char* name;
        cl::LocationPtr position;
        bool force;
        bool ignoreLevel;
        bool restored;
    };
    // About 1 km north of the building: off screen.
    const auto farAway = [](double level, double age = 0.0) {
        // Course -1 means none; the last argument is the position's age in seconds.
        return positionAt(40, 1000, level, 3.0, -1.0, age);
    };
    const Case cases[] = {
        {"fresh, on screen", positionAt(48, 30, 0), false, false, true},
        {"25 s old", positionAt(48, 30, 0, 3.0, -1.0, 25.0), true, true, false},
        {"off screen", farAway(0), false, false, false},
        {"off screen, forced", farAway(0), true, false, true},
        {"other level", farAway(1), true, false, false},
        {"other level, level ignored", farAway(1), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wendmoor->setForceRestoreFollowMode(c.force);
        wendmoor->setIgnoreLevelDifferenceForFollowModeRestore(c.ignoreLevel);
        wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
        wendmoor->publishPositionUpdate(c.position);
        view->restoreFollowMode();
        EXPECT_EQ(wendmoor->mapViewScrollingState() == QVLWendmoorScrollingStateFollow, c.restored);
    }
}

#ifdef QV_TESTS_HAVE_GOOGLE_MAPS
// The Google Maps circle cannot animate itself, so the position layer steps it on the run
// loop: the SDK's own circle walks from the old accuracy to the new one in 20 steps, 0.045 s
// apart, and ends exactly on the new position.
// The circle's fill: clear for exactly "none", else the first colour set of the circle's,
// the marker's and the general colour, at 30 %.
TEST_P(PositioningViewTest, TheCircleFillFallsBackFromCircleToMarkerToGeneralColour) {
    AppearanceGlobalsGuard look;
    struct Case {
        const char* what;
        std::optional<std::string> circle, marker, general;
        cg::Color fill;
    };
    // "none" gives a clear fill. Otherwise the circle colour wins over the marker's, which wins
    // over the general colour, at alpha 0.3. "NONE" converts like other text and comes out black.
    const Case cases[] = {
        {"circle \"none\": clear", "none", "FF0000", "0000FF", cg::Color::clear()},
        {"circle colour", "00FF00", "FF0000", "0000FF", {0, 1, 0, 0.3}},
        {"no circle colour: the marker's", std::nullopt, "FF0000", "0000FF", {1, 0, 0, 0.3}},
        {"neither: the general colour", std::nullopt, std::nullopt, "0000FF", {0, 0, 1, 0.3}},
        // Only the exact word means no colour; other spellings convert like any short text.
        {"circle \"NONE\": black", "NONE", "FF0000", "0000FF", {0, 0, 0, 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kQVLWendmoorAppearancePositionAccuracyCircleColor = c.circle;
        kQVLWendmoorAppearancePositionMarkerColor = c.marker;
        kQVLWendmoorAppearanceGeneralColor = c.general;
        // Removing the elements makes the next position build a new circle, which reads the
        // colours set just above.
        view->removePositionMarkerAndAccuracyCircle();
        postPosition(corridorPosition(0));
        const auto& circle = view->positionAccuracyCircle();
        ASSERT_TRUE(circle);
        ASSERT_TRUE(circle->fillColor());
        EXPECT_DOUBLE_EQ(circle->fillColor()->red, c.fill.red);
        EXPECT_DOUBLE_EQ(circle->fillColor()->green, c.fill.green);
        EXPECT_DOUBLE_EQ(circle->fillColor()->blue, c.fill.blue);
        EXPECT_DOUBLE_EQ(circle->fillColor()->alpha, c.fill.alpha);
    }
}

// A host's level switcher and info sheet, recording what every position notification
// tells them.
class PositionMarkRecorder : public QVLWendmoorLevelSwitcher {
  public:
    // Only the user-position level is recorded; the other setters ignore their input.
    void setLevelItems(const std::vector<std::shared_ptr<QVLGenericSelectionItem>>&) override {}
    void setSelectedLevelNumber(std::int64_t) override {}
    void setUserPositionLevelNumber(std::int64_t level) override { marks.push_back(level); }
    void setNavigationTargetLevelNumber(std::int64_t) override {}
    std::vector<std::int64_t> marks;
};

// A bottom sheet that says it can update the distance to the target and counts each update.
class DistanceRecordingSheet : public ui::View, public QVLIndoorMapMarkerInfoBottomViewType {
  public:
    TWGenericModelSQLitePtr venueModel() const override { return nullptr; }
    void setVenueModel(const TWGenericModelSQLitePtr&) override {}
    TWGenericModelSQLitePtr venueLocationModel() const override { return nullptr; }
    void setVenueLocationModel(const TWGenericModelSQLitePtr&) override {}
    bool respondsToUpdateDistanceToTargetIfPossible() const override { return true; }
    void updateDistanceToTargetIfPossible() override { ++distanceUpdates; }
    int distanceUpdates = 0;
};

// Each position marks the switcher with level 0 in position and navigation display but not in
// map-only display. In every state it refreshes the sheet exactly once.
TEST_P(PositioningViewTest, EveryPositionMarksTheSwitcherOutsideMapOnlyAndRefreshesTheSheet) {
    const auto switcher = std::make_shared<PositionMarkRecorder>();
    wendmoor->setLevelSwitcher(switcher);
    const auto sheet = ui::View::make<DistanceRecordingSheet>(cg::Rect{});
    wendmoor->addMarkerDetailBottomView(sheet, 64.0);
    struct Case {
        const char* what;
        std::int64_t displayState;
        std::vector<std::int64_t> marks;
    };
    const Case cases[] = {
        {"position display", QVLWendmoorDisplayStatePosition, {0}},
        {"navigation display", QVLWendmoorDisplayStateNavigation, {0}},
        {"map only: no mark", QVLWendmoorDisplayStateMapOnly, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wendmoor->setMapViewDisplayState(c.displayState);
        switcher->marks.clear();
        sheet->distanceUpdates = 0;
        postPosition(corridorPosition(0));
        EXPECT_EQ(switcher->marks, c.marks);
        EXPECT_EQ(sheet->distanceUpdates, 1);
    }
}

// A subclass only so that the test below can be instantiated for the Google Maps backend alone.
class AccuracyCircleOnGoogleMapsTest : public PositioningViewTest {};

// The SDK circle cannot animate itself, so the task steps it. After settling at 2.0, a position
// with accuracy 6.0 starts 20 steps at 0.9f / 20 s.
TEST_P(AccuracyCircleOnGoogleMapsTest, TheSdkCircleIsSteppedToTheNewAccuracy) {
    postPosition(positionAt(kCorridorX - 10.0, kCorridorY, 0, 2.0));
    settle();
    const auto circle =
        std::dynamic_pointer_cast<QVLGoogleMapsCircleWrapper>(view->positionAccuracyCircle());
    ASSERT_TRUE(circle);
    ASSERT_FALSE(circle->supportsAnimation());
    const auto sdkCircle = circle->circle();
    ASSERT_TRUE(sdkCircle);
    EXPECT_EQ(sdkCircle->map(),
              std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(view->mapViewWrapper())
                  ->googleMapsMapView());
    EXPECT_DOUBLE_EQ(sdkCircle->radius(), 2.0);

    const auto target = positionAt(kCorridorX, kCorridorY, 0, 6.0);
    postPosition(target);
    const auto task = view->accuracyAnimationTask();
    ASSERT_TRUE(task);
    ASSERT_TRUE(task->stepUpdateTimer());
    const double interval = task->stepUpdateTimer()->timeInterval();
    EXPECT_DOUBLE_EQ(interval, static_cast<double>(0.9f / 20.0f));

    std::vector<double> radii;
    // The half-interval offset keeps every read between two ticks rather than on one.
    RunLoop::main().runFor(0.5 * interval);  // read between ticks
    for (int tick = 0; tick < 20; ++tick) {
        RunLoop::main().runFor(interval);
        radii.push_back(sdkCircle->radius());
    }
    // Each tick one step further, none beyond the new accuracy; step 10 halfway.
    EXPECT_TRUE(std::is_sorted(radii.begin(), radii.end()));
    EXPECT_GT(radii.front(), 2.0);
    EXPECT_NEAR(radii[9], 4.0, 1e-9);
    EXPECT_DOUBLE_EQ(radii.back(), 6.0);
    EXPECT_DOUBLE_EQ(sdkCircle->position().latitude, target->coordinate().latitude);
    EXPECT_DOUBLE_EQ(sdkCircle->position().longitude, target->coordinate().longitude);
    // The 21st tick sets nothing more and drops the timer.
    RunLoop::main().runFor(interval);  // the last tick only ends the task
    EXPECT_FALSE(task->stepUpdateTimer());
}

// Runs only with the Google Maps engine, since the test casts to that backend's circle and map
// wrappers.
INSTANTIATE_TEST_SUITE_P(GoogleMaps, AccuracyCircleOnGoogleMapsTest,
                         testing::Values(QVLUsedMapEngineGoogleMaps), coretest::backendName);
#endif

// Runs every test above once per core backend and names each run after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, PositioningViewTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);

}  // namespace
