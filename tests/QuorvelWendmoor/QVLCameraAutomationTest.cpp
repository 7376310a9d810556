/*
 * Tests for the core map view's camera automation, run once for each backend in kCoreViewBackends.
 * They cover the camera update handler's repeating 0.2 s tick, rotation taken from compass, course
 * or route, tilt taken from device gravity, leaving and restoring follow mode after gestures, and
 * the autorotation and follow-mode button. The fixture shows a level plan, switches to follow mode
 * and clears the recorded camera requests, so each test starts with a placed camera and an empty
 * tick log. Tests advance time by running the main run loop for fixed spans and read tick times
 * from view->targetRequests. TearDown resets the location, motion and device singletons so that
 * their state does not carry into the next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/cl/LocationManager.h"
#include "Platform/cm/MotionManager.h"
#include "Platform/gfx/Image.h"
#include "Platform/ns/Timer.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/Device.h"
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"

// A named namespace: unity builds merge this file with neighbours that use the same names.
namespace camera_automation_test {

using coretest::CoreViewFixture;

constexpr cl::LocationCoordinate2D kPlanSouthWest{47.4, 8.5};
constexpr cl::LocationCoordinate2D kPlanNorthEast{47.4005, 8.5012};
// The midpoint of the plan corners: (47.4 + 47.4005) / 2 = 47.40025 and (8.5 + 8.5012) / 2 =
// 8.5006.
constexpr cl::LocationCoordinate2D kPlanCentre{47.40025, 8.5006};

// A view showing a plan (so the camera is placed and the tick may move it), in follow mode,
// with the device lying flat.
class QVLCameraAutomationTest : public CoreViewFixture {
  protected:
    void SetUp() override {
        CoreViewFixture::SetUp();
        auto model = QVLWendmoorLevelPlanChangeImageModel::create();
        model->setLevelNumber(1);
        model->setSouthWestLevelPlanCoordinate(kPlanSouthWest);
        model->setNorthEastLevelPlanCoordinate(kPlanNorthEast);
        model->setLevelPlanFittingBehaviour(QVLLevelPlanFittingBehaviourFitBounds);
        model->setLevelPlanImage(gfx::Image::filled(8, 8, {200, 180, 120, 255}));
        wendmoor->setLevelPlanWithLevelPlanChangeModel(model, nullptr);
        // Two seconds let the plan be applied and the camera placed before follow mode is switched
        // on.
        run(2.0);
        wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
        view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
        // Requests made during setup are cleared so tests count only their own ticks.
        view->targetRequests.clear();
    }

    void TearDown() override {
        // These singletons outlive the fixture; gravity, orientation or location set by one test
        // would otherwise reach the next.
        cl::LocationManager::resetToDefaults();
        cm::MotionManager::resetToDefaults();
        ui::Device::current().resetToDefaults();
        CoreViewFixture::TearDown();
    }

    // Timers, including the tick and the restore and interaction timeouts, fire only while the
    // main run loop runs, so this call is the tests' clock.
    static void run(double seconds) { dispatch::RunLoop::main().runFor(seconds); }

    // Runs the camera tick until the camera has reached the tick's target. The engine's
    // animated moves end within one tick. The Google Maps SDK's take 0.3 s, longer than the
    // 0.2 s tick, so every tick starts a new move from where the last one got to and the
    // camera closes two thirds of the gap per tick: it needs more ticks to come as close.
    void runUntilTheCameraCatchesUp() const { run(onEngine() ? 1.0 : 3.0); }

    std::shared_ptr<QVLIndoorMapCoreCameraUpdateHandler> handler() const {
        return view->cameraUpdateHandler();
    }
    std::shared_ptr<QVLMapDirectionHandler> directions() const {
        return view->mapDirectionHandler();
    }

    void showPosition() {
        view->location =
            std::make_shared<cl::Location>(kPlanCentre, 1.0, 3.0, -1.0, -1.0, -1.0, 0.0);
    }

    // Lets the tick's last camera move come to rest (its rest would end an interaction),
    // then starts the tick again.
    void settle() {
        handler()->pauseAnimation();
        run(1.0);
        handler()->startAnimation();
        // Cleared so that only ticks after the pause count, not the move that came to rest.
        view->targetRequests.clear();
    }

    // `direction` from the compass with the compass bit, rotation on.
    void rotateToCompass(double direction) {
        wendmoor->setMapRotationSource(QVLMapRotationSourceCompass);
        directions()->setCompassDirection(direction);
        // Rotation is switched on last, after the source and the direction are in place.
        view->setEnableMapRotation(true);
    }
};

// --- the tick chain ----------------------------------------------------------------------------

TEST_P(QVLCameraAutomationTest, PausingAndStartingTenTimesLeavesOneTickEveryFifthOfASecond) {
    // Ten pause and start pairs must not stack up parallel chains: 2 s at one tick per 0.2 s gives
    // 10 ticks, and 9 is allowed for a tick that lands on the edge of the span.
    for (int i = 0; i < 10; ++i) {
        handler()->pauseAnimation();
        handler()->startAnimation();
    }
    run(2.0);
    const auto& ticks = view->targetRequests;
    ASSERT_GE(ticks.size(), 9u);
    ASSERT_LE(ticks.size(), 10u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 0.2, 1e-9) << "tick " << i;
    }
}

TEST_P(QVLCameraAutomationTest, PausedChainKeepsTickingWithoutCameraWork) {
    // While paused, the chain keeps firing but makes no camera requests; starting again resumes
    // the requests without building a new chain.
    handler()->pauseAnimation();
    run(1.0);
    EXPECT_TRUE(view->targetRequests.empty());
    EXPECT_TRUE(handler()->chainRunning());
    handler()->startAnimation();
    run(1.0);
    EXPECT_FALSE(view->targetRequests.empty());
}

TEST_P(QVLCameraAutomationTest, StopEndsTheChainForGood) {
    const auto h = handler();
    // Stopping also removes the handler from the view, and a later start on the same handler has
    // no effect.
    h->stopAnimation();
    EXPECT_FALSE(view->cameraUpdateHandler());
    EXPECT_FALSE(h->chainRunning());
    h->startAnimation();
    run(1.0);
    EXPECT_FALSE(h->animationActive());
    EXPECT_TRUE(view->targetRequests.empty());
}

TEST_P(QVLCameraAutomationTest, NoTickAfterTheViewIsReleased) {
    // A weak pointer, so the test itself does not keep the handler alive.
    const std::weak_ptr<QVLIndoorMapCoreCameraUpdateHandler> weakHandler = handler();
    wendmoor->removeFromSuperview();
    wendmoor.reset();
    view.reset();
    run(1.0);  // a tick that ran now would touch freed views (the sanitizer run catches it)
    EXPECT_TRUE(weakHandler.expired());
}

TEST_P(QVLCameraAutomationTest, TheTickAnimatesOnlyAfterAFifthOfASecondOrForASignificantChange) {
    settle();
    struct Case {
        const char* name;
        double sinceLastAnimation;
        double compass;  // negative: no rotation
        bool animates;
    };
    // Cases run in order on the same handler: 0.1 s is under the 0.2 s gap, so an unchanged camera
    // is skipped; 0.25 s is over it, so the camera animates; a 90 degree turn counts as
    // significant even after 0.1 s.
    const Case cases[] = {
        {"recent, the same camera", 0.1, -1.0, false},
        {"a while ago, the same camera", 0.25, -1.0, true},
        {"recent, turned", 0.1, 90.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.compass >= 0) {
            rotateToCompass(c.compass);
        }
        const double now = dispatch::RunLoop::main().now();
        handler()->setLastAnimation(now - c.sinceLastAnimation);
        handler()->updateMapViewCamera();
        // lastAnimation becomes exactly now only when this call animated.
        EXPECT_EQ(handler()->lastAnimation() == now, c.animates);
    }
}

TEST_P(QVLCameraAutomationTest, SuppressedAnimationsKeepTheCameraWhileTheChainRuns) {
    // With suppression on, the bearing stays 0 although a compass direction of 90 is set, yet the
    // chain keeps running, so lifting suppression lets the camera turn without any restart.
    wendmoor->setSuppressAllCameraAnimationsAndGestures(true);
    rotateToCompass(90.0);
    run(1.0);
    EXPECT_NEAR(camera()->bearing(), 0.0, 1e-6);
    EXPECT_TRUE(handler()->chainRunning());
    wendmoor->setSuppressAllCameraAnimationsAndGestures(false);
    runUntilTheCameraCatchesUp();
    EXPECT_NEAR(camera()->bearing(), 90.0, 1e-4);
}

TEST_P(QVLCameraAutomationTest, TickNeedsAWindow) {
    rotateToCompass(90.0);
    wendmoor->removeFromSuperview();
    // Even a hand-started tick does no camera work while the view has no window.
    handler()->startAnimation();  // started by hand, the window is still missing
    run(1.0);
    EXPECT_TRUE(view->targetRequests.empty());
    EXPECT_NEAR(camera()->bearing(), 0.0, 1e-6);
}

// --- rotation ----------------------------------------------------------------------------------

TEST_P(QVLCameraAutomationTest, CameraTurnsToTheDirectionOfTheRotationSource) {
    struct Case {
        const char* name;
        std::uint64_t bits;
        double compass, course, route;
        bool navigating;
        double bearing;
    };
    // Course beats compass when both bits are set, the route counts only while navigating, and a
    // direction whose bit is missing is ignored; the expected bearing 0 means no rotation.
    const Case cases[] = {
        {"compass", QVLMapRotationSourceCompass, 90, -1, -1, false, 90},
        {"course wins over the compass",
         QVLMapRotationSourceCompass | QVLMapRotationSourceLocationCourse, 90, 120, -1, false, 120},
        {"route while navigating", QVLMapRotationSourceNavigationRoute, -1, -1, 60, true, 60},
        {"route without navigation: no rotation", QVLMapRotationSourceNavigationRoute, -1, -1, 60,
         false, 0},
        {"compass without its bit: no rotation", QVLMapRotationSourceLocationCourse, 90, -1, -1,
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rotation is switched off and the camera rested at the plan centre so that each case
        // starts unrotated, independent of the case before.
        view->setEnableMapRotation(false);
        restAt(kPlanCentre, 18.0, 0.0);
        wendmoor->setMapRotationSource(c.bits);
        view->activeNavigation = c.navigating;
        // A value of -1 marks a direction the case does not supply.
        directions()->setCompassDirection(c.compass);
        directions()->setLocationDirection(c.course);
        directions()->setNavigationRouteDirection(c.route);
        view->setEnableMapRotation(true);
        runUntilTheCameraCatchesUp();
        EXPECT_NEAR(camera()->bearing(), c.bearing, 1e-4);
    }
}

TEST_P(QVLCameraAutomationTest, RotationNeedsTheHostsPermission) {
    // With the host's permission withdrawn, an enabled compass rotation still leaves the bearing
    // at 0.
    wendmoor->setAllowMapAutorotation(false);
    rotateToCompass(90.0);
    run(1.0);
    EXPECT_NEAR(camera()->bearing(), 0.0, 1e-6);
}

TEST_P(QVLCameraAutomationTest, TickTurnsThePositionMarkerOnlyForShortRotationDurations) {
    view->marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    rotateToCompass(45.0);
    // With a nonzero duration the tick leaves the marker's rotation alone, and it stays at 0; at 0
    // the tick sets the rotation to 45 itself.
    wendmoor->setMapMarkerRotationDuration(0.3);  // the direction handler animates these
    run(0.5);
    EXPECT_NEAR(view->marker->rotation(), 0.0, 1e-9);
    wendmoor->setMapMarkerRotationDuration(0.0);
    view->calls.clear();
    run(0.5);
    EXPECT_NEAR(view->marker->rotation(), 45.0, 1e-9);
    EXPECT_FALSE(view->calls.empty());  // the icon is refreshed on each tick
}

// --- tilt from device motion -------------------------------------------------------------------

TEST_P(QVLCameraAutomationTest, DeviceGravityBecomesTheViewingAngle) {
    struct Case {
        const char* name;
        ui::DeviceOrientation orientation;
        cm::Acceleration gravity;
        double angle;
    };
    // The same sideways gravity gives -33.5 in landscape right and 33.5 in landscape left;
    // portrait and face-up read the y component; gravity straight down gives 0.
    const Case cases[] = {
        {"landscape right", ui::DeviceOrientation::LandscapeRight, {-0.5, 0.0, -0.866}, -33.5},
        {"landscape left", ui::DeviceOrientation::LandscapeLeft, {-0.5, 0.0, -0.866}, 33.5},
        {"portrait", ui::DeviceOrientation::Portrait, {0.0, -0.5, -0.866}, 33.5},
        {"face up reads y like portrait", ui::DeviceOrientation::FaceUp, {0.3, -0.5, -0.8}, 33.5},
        {"lying flat", ui::DeviceOrientation::Portrait, {0.0, 0.0, -1.0}, 0.0},
    };
    ASSERT_TRUE(view->motionManagerForViewingAngle());
    // Motion updates come every 0.15 s, more often than the 0.2 s tick.
    EXPECT_NEAR(view->motionManagerForViewingAngle()->deviceMotionUpdateInterval(), 0.15, 1e-12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Device::current().setOrientation(c.orientation);
        ASSERT_TRUE(cm::MotionManager::setGravity(c.gravity));
        run(0.5);
        EXPECT_NEAR(handler()->lastMotionGravity(), c.angle, 1e-9);
    }
    // The engine keeps the tilt within [0, 55]: the last positive angle reached the camera.
    ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
    cm::MotionManager::setGravity({0.0, -0.5, -0.866});
    runUntilTheCameraCatchesUp();
    EXPECT_NEAR(camera()->viewingAngle(), 33.5, 1e-3);
}

TEST_P(QVLCameraAutomationTest, DeviceTiltOffKeepsTheCamerasOwnAngle) {
    cm::MotionManager::setGravity({0.0, -0.5, -0.866});
    runUntilTheCameraCatchesUp();
    ASSERT_NEAR(camera()->viewingAngle(), 33.5, 1e-3);

    // Switching tilt off resets the stored angle to -1; from then on the tick copies the camera's
    // own angle into it and ignores new gravity, here {0, -0.9, -0.4}.
    wendmoor->setEnableViewAngleDeviceOrientationChange(false);
    EXPECT_EQ(handler()->lastMotionGravity(), -1.0);
    cm::MotionManager::setGravity({0.0, -0.9, -0.4});
    run(1.0);
    EXPECT_NEAR(handler()->lastMotionGravity(), camera()->viewingAngle(), 1e-9);
    EXPECT_NEAR(camera()->viewingAngle(), 33.5, 1e-3);
}

TEST_P(QVLCameraAutomationTest, NoDeviceMotionYetKeepsTheLastAngle) {
    // A view that has shown no plan has no motion manager yet.
    const auto fresh = ui::View::make<coretest::TestWendmoor>(cg::Rect{0, 0, 320, 480});
    const auto freshHandler = fresh->mapView()->cameraUpdateHandler();
    // Without a motion manager, retrieving the gravity leaves the stored value, here 12,
    // untouched.
    ASSERT_FALSE(fresh->mapView()->motionManagerForViewingAngle());
    freshHandler->setLastMotionGravity(12.0);
    freshHandler->retrieveCurrentMotionGravity();
    EXPECT_EQ(freshHandler->lastMotionGravity(), 12.0);
}

// --- follow mode from gestures -----------------------------------------------------------------

TEST_P(QVLCameraAutomationTest, GestureLeavesFollowModeUnlessLockedAndAlwaysStopsRotation) {
    struct Case {
        std::int64_t before;
        std::int64_t after;
    };
    // A gesture moves Follow to Free and leaves FollowLocked and Free unchanged; every case also
    // switches rotation off and marks the user as interacting.
    const Case cases[] = {
        {QVLWendmoorScrollingStateFollow, QVLWendmoorScrollingStateFree},
        {QVLWendmoorScrollingStateFollowLocked, QVLWendmoorScrollingStateFollowLocked},
        {QVLWendmoorScrollingStateFree, QVLWendmoorScrollingStateFree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        rotateToCompass(90.0);
        wendmoor->setMapViewScrollingState(c.before);
        ASSERT_TRUE(view->enableMapRotation());
        view->mapViewWillMoveFromGesture(true);
        EXPECT_EQ(wendmoor->mapViewScrollingState(), c.after);
        EXPECT_FALSE(view->enableMapRotation());
        EXPECT_TRUE(view->userIsInteractingWithMapView());
    }
}

TEST_P(QVLCameraAutomationTest, CameraMovedByCodeOrByTheHostCounts) {
    rotateToCompass(90.0);
    view->mapViewWillMoveFromGesture(false);  // code: only the host hears of it
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFollow);
    EXPECT_TRUE(view->enableMapRotation());
    wendmoor->cameraScrolledExternally();  // the host moved the camera: as a gesture
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFree);
    EXPECT_FALSE(view->enableMapRotation());
}

TEST_P(QVLCameraAutomationTest, InteractionEndsThreeQuartersOfASecondAfterTheCameraRests) {
    settle();
    // FollowLocked keeps the gesture from leaving follow mode, so only the interaction flag is
    // under test.
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollowLocked);
    view->mapViewWillMoveFromGesture(true);
    run(2.0);  // no rest yet: the user still holds the map
    EXPECT_TRUE(view->userIsInteractingWithMapView());
    // While the user interacts, ticks make no camera requests.
    EXPECT_TRUE(view->targetRequests.empty());

    view->mapViewIdleAtCamera(camera());
    // Interaction is still on 0.7 s after the rest and off by 0.8 s, when the tick is active
    // again.
    run(0.7);
    EXPECT_TRUE(view->userIsInteractingWithMapView());
    run(0.1);
    EXPECT_FALSE(view->userIsInteractingWithMapView());
    EXPECT_TRUE(handler()->animationActive());
}

TEST_P(QVLCameraAutomationTest, SuspendingPausesTheTickUntilTheTimeout) {
    settle();
    // Suspension pauses the tick at once; nothing is requested within 0.7 s, and by 0.8 s the tick
    // is active again.
    view->suspendAutomaticCameraUpdatesTemporarily();
    EXPECT_FALSE(handler()->animationActive());
    run(0.7);
    EXPECT_TRUE(view->targetRequests.empty());
    run(0.1);
    EXPECT_TRUE(handler()->animationActive());
}

TEST_P(QVLCameraAutomationTest, FollowModeRestoreBringsThePriorRotationBackAfterTheTimeout) {
    showPosition();
    wendmoor->setShouldAutoRestoreFollowModeSettings(true);
    rotateToCompass(90.0);
    view->mapViewWillMoveFromGesture(true);
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFree);
    EXPECT_FALSE(view->enableMapRotation());
    // The rotation state from before the gesture is saved so the restore can bring it back.
    EXPECT_TRUE(view->priorMapAutorotationState());
    ASSERT_TRUE(view->restoreFollowModeTimer());

    // A second gesture while the restore is pending keeps the flag of before the first.
    run(3.0);
    // The second gesture comes after 3 s. Rotation is still off 4.9 s later and back on by 5.1 s,
    // so the restore waits from the second gesture, while the saved state still comes from before
    // the first one.
    view->mapViewWillMoveFromGesture(true);
    EXPECT_TRUE(view->priorMapAutorotationState());
    run(4.9);
    EXPECT_FALSE(view->enableMapRotation());
    run(0.2);
    EXPECT_TRUE(view->enableMapRotation());
    EXPECT_FALSE(view->restoreFollowModeTimer());
}

TEST_P(QVLCameraAutomationTest, FollowModeRestoreNeedsAPositionAndTheHostsWish) {
    struct Case {
        const char* name;
        bool position;
        bool restore;
        double timeout;
        bool pending;
    };
    // A pending timer needs a position, the host's wish and a finite timeout; a timeout that is
    // NaN or infinite schedules nothing.
    const Case cases[] = {
        {"no position", false, true, 5.0, false},
        {"host does not want it", true, false, 5.0, false},
        {"timeout that is no number never restores", true, true, std::nan(""), false},
        {"infinite timeout never restores", true, true, INFINITY, false},
        {"wanted", true, true, 5.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->location = nullptr;
        if (c.position) {
            showPosition();
        }
        wendmoor->setShouldAutoRestoreFollowModeSettings(c.restore);
        wendmoor->setAutoRestoreFollowModeTimeout(c.timeout);
        wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
        view->mapViewWillMoveFromGesture(true);
        EXPECT_EQ(static_cast<bool>(view->restoreFollowModeTimer()), c.pending);
        // Restoring by hand clears any pending timer, and the follow-mode state, before the next
        // case.
        view->restoreFollowMode();
    }
}

TEST_P(QVLCameraAutomationTest, ANegativeRestoreTimeoutRestoresAtTheNextTurnOfTheRunLoop) {
    showPosition();
    wendmoor->setShouldAutoRestoreFollowModeSettings(true);
    wendmoor->setAutoRestoreFollowModeTimeout(-1.0);
    rotateToCompass(90.0);
    view->mapViewWillMoveFromGesture(true);
    EXPECT_FALSE(view->enableMapRotation());
    // A zero-length run already fires the restore, so a negative timeout waits only for the next
    // turn of the run loop.
    run(0);
    EXPECT_TRUE(view->enableMapRotation());
    EXPECT_FALSE(view->restoreFollowModeTimer());
}

// --- the button --------------------------------------------------------------------------------

TEST_P(QVLCameraAutomationTest, ButtonSitsTopRightAndHidesOnRequest) {
    const auto button = view->mapAutorotationAndFollowModeButton();
    ASSERT_TRUE(button);
    view->layoutIfNeeded();
    // 48 by 48 at the top-right corner of the 320-point-wide view: x = 320 - 48 = 272.
    EXPECT_EQ(button->frame(), (cg::Rect{320 - 48, 0, 48, 48}));
    EXPECT_TRUE(button->image(ui::ControlState::Normal));
    const auto top = wendmoor->compassAutorotationAndFollowModeButtonTopConstraint();
    ASSERT_TRUE(top);
    // The wendmoor and the view hand out the same constraint, so a host can move the button
    // through either one.
    EXPECT_EQ(top, view->mapAutorotationAndFollowModeButtonTopConstraint());
    top->setConstant(60.0);
    view->layoutIfNeeded();
    EXPECT_EQ(button->frame().origin.y, 60.0);

    // The two display setters act on one flag: hiding through one name is read back through the
    // other, and showing through the second name undoes it.
    wendmoor->setDisplayCompassAutorotationAndFollowModeButton(false);
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(wendmoor->displayMapAutorotationAndFollowModeButton());
    wendmoor->setDisplayMapAutorotationAndFollowModeButton(true);
    EXPECT_FALSE(button->isHidden());
}

TEST_P(QVLCameraAutomationTest, ButtonCyclesFreeFollowFollowWithRotationInPositionDisplay) {
    showPosition();
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    directions()->setCompassDirection(90.0);
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    struct Step {
        std::int64_t scrolling;
        bool rotation;
        const char* image;
    };
    // With a position shown and a compass direction set, clicks cycle from Free to Follow, then
    // Follow with rotation, then Free again, then Follow, with the image name naming both states.
    const Step steps[] = {
        {QVLWendmoorScrollingStateFollow, false, "followmode_active_compass_inactive"},
        {QVLWendmoorScrollingStateFollow, true, "followmode_active_compass_active"},
        {QVLWendmoorScrollingStateFree, false, "followmode_inactive_compass_inactive"},
        {QVLWendmoorScrollingStateFollow, false, "followmode_active_compass_inactive"},
    };
    EXPECT_EQ(view->currentMapAutorotationAndFollowModeButtonImageName(),
              "followmode_inactive_compass_inactive");
    for (const Step& step : steps) {
        view->mapAutorotationAndFollowModeButton()->sendActionsForControlEvents(
            ui::ControlEvents::TouchUpInside);
        EXPECT_EQ(wendmoor->mapViewScrollingState(), step.scrolling);
        EXPECT_EQ(view->enableMapRotation(), step.rotation);
        EXPECT_EQ(view->currentMapAutorotationAndFollowModeButtonImageName(), step.image);
    }
}

TEST_P(QVLCameraAutomationTest, ButtonOnAMapWithoutPositionTogglesRotation) {
    directions()->setCompassDirection(90.0);
    const auto click = [this] { view->mapAutorotationAndFollowModeButtonClicked(); };
    // Without the position display state, clicks toggle only rotation, and the scrolling state
    // stays Follow.
    EXPECT_EQ(view->currentMapAutorotationAndFollowModeButtonImageName(), "compass_inactive");
    click();
    EXPECT_TRUE(view->enableMapRotation());
    EXPECT_EQ(view->currentMapAutorotationAndFollowModeButtonImageName(), "compass_active");
    click();
    EXPECT_FALSE(view->enableMapRotation());
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFollow);

    // Without the host's permission it only switches rotation off.
    view->setEnableMapRotation(true);
    wendmoor->setAllowMapAutorotation(false);
    // Without permission the image shows rotation as inactive, even though it is on, and clicks
    // can only switch rotation off.
    EXPECT_EQ(view->currentMapAutorotationAndFollowModeButtonImageName(), "compass_inactive");
    click();
    EXPECT_FALSE(view->enableMapRotation());
    click();
    EXPECT_FALSE(view->enableMapRotation());
}

TEST_P(QVLCameraAutomationTest, ButtonImageFollowsTheStateSetters) {
    showPosition();
    const auto button = view->mapAutorotationAndFollowModeButton();
    const auto before = button->image(ui::ControlState::Normal);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    const auto following = button->image(ui::ControlState::Normal);
    // The button's image changes as soon as a state setter runs, without any tick in between.
    EXPECT_NE(following, before);
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    EXPECT_NE(button->image(ui::ControlState::Normal), following);
}

// --- tick on or off ----------------------------------------------------------------------------

TEST_P(QVLCameraAutomationTest, TickPausesOnlyWhenNothingIsToBeAutomated) {
    // The tick pauses only when follow mode, device tilt and rotation are all off; turning any one
    // of them on starts it again.
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    EXPECT_TRUE(handler()->animationActive());  // tilt still follows the device
    wendmoor->setEnableViewAngleDeviceOrientationChange(false);
    EXPECT_FALSE(handler()->animationActive());
    rotateToCompass(90.0);
    EXPECT_TRUE(handler()->animationActive());
    view->setEnableMapRotation(false);
    EXPECT_FALSE(handler()->animationActive());
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
    EXPECT_TRUE(handler()->animationActive());
}

// Each backend gets its own instance of every test, and backendName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Backends, QVLCameraAutomationTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);

}  // namespace camera_automation_test
