// The automatic camera as the core view drives it: rotation and tilt flags, when the camera
// tick runs, the follow-mode and rotation button, the follow-mode rules of user gestures, the
// user-interaction timeout, the follow-mode restore timer and device motion. The tick itself
// lives in QVLIndoorMapCoreCameraUpdateHandler.
#include <cmath>

#include "Platform/cm/MotionManager.h"
#include "Platform/ns/Timer.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

constexpr double kDeviceMotionUpdateInterval = 0.15;
constexpr const char* kFollowModeButtonName = "mapAutorotationAndFollowModeButton";

}  // namespace

// --- rotation and tilt flags ----------------------------------------------------------------

bool QVLIndoorMapCoreView::enableMapRotation() const {
    // Rotation is effective only when the stored flag is on and a direction handler exists and
    // says the map can rotate; the setter stores only the flag.
    return enableMapRotation_ && mapDirectionHandler_ && mapDirectionHandler_->canRotateMap();
}

void QVLIndoorMapCoreView::setEnableMapRotation(bool enable) {
    // The button image is refreshed before the tick state is rechecked, and both read the
    // effective rotation through enableMapRotation().
    enableMapRotation_ = enable;
    refreshMapAutorotationAndFollowModeButtonImage();
    changedMapAutorotationAndFollowModeState();
}

void QVLIndoorMapCoreView::setEnableViewAngleDeviceOrientationChange(bool enable) {
    enableViewAngleDeviceOrientationChange_ = enable;
    // Turning tilt off sets the tick's last gravity to -1; turning it on leaves the stored value
    // alone.
    if (!enable && cameraUpdateHandler_) {
        cameraUpdateHandler_->setLastMotionGravity(-1.0);
    }
    changedMapAutorotationAndFollowModeState();
}

void QVLIndoorMapCoreView::changedMapAutorotationAndFollowModeState() {
    if (!cameraUpdateHandler_) {
        return;
    }
    const auto parent = parentView();
    // With no parent, free is false, so the tick runs.
    const bool free = parent && parent->mapViewScrollingState() == QVLWendmoorScrollingStateFree;
    // The tick runs while rotation is effective, while tilt follows the device, or while scrolling
    // is anything but free (follow or follow-locked); otherwise it is paused.
    if (enableMapRotation() || enableViewAngleDeviceOrientationChange_ || !free) {
        cameraUpdateHandler_->startAnimation();
    } else {
        cameraUpdateHandler_->pauseAnimation();
    }
}

cl::LocationCoordinate2D
QVLIndoorMapCoreView::cameraTargetForMapViewAutorotationOrViewingAngleAnimation() {
    const auto camera = mapViewWrapper_ ? mapViewWrapper_->camera() : nullptr;
    return camera ? camera->target() : cl::kLocationCoordinate2DInvalid;
}

double QVLIndoorMapCoreView::bearingForMapViewAnimation() const {
    const auto parent = parentView();
    // The direction handler's value is used only when the parent allows autorotation and rotation
    // is effective, and the latter also guarantees the handler exists.
    if (parent && parent->allowMapAutorotation() && enableMapRotation()) {
        const double direction = mapDirectionHandler_->mapDirection();
        // A direction that is no finite number (a host's bearing) counts as unset.
        if (direction >= 0.0 && std::isfinite(direction)) {
            return direction;
        }
    }
    // Otherwise the current camera bearing is returned, so the tick keeps the map's heading; with
    // no camera the result is 0.
    const auto camera = mapViewWrapper_ ? mapViewWrapper_->camera() : nullptr;
    return camera ? camera->bearing() : 0.0;
}

// --- user interaction ---------------------------------------------------------------------

void QVLIndoorMapCoreView::suspendAutomaticCameraUpdatesTemporarily() {
    // Pauses the tick and restarts the timeout. When the timeout fires,
    // allowAutomaticMapviewAnimationsAgain clears the flag and starts the tick.
    userIsInteractingWithMapView_ = true;
    if (cameraUpdateHandler_) {
        cameraUpdateHandler_->pauseAnimation();
    }
    resetUserInteractionTimeout(true);
}

void QVLIndoorMapCoreView::resetUserInteractionTimeout(bool restart) {
    // Does nothing unless the user counts as interacting. Otherwise any pending timer is cancelled
    // first, so at most one timeout is pending, and a restart of false leaves none.
    if (!userIsInteractingWithMapView_) {
        return;
    }
    if (const auto pending = userMapInteractionTimeoutTimer_.lock()) {
        pending->invalidate();
    }
    userMapInteractionTimeoutTimer_.reset();
    if (!restart) {
        return;
    }
    // The timer holds the view weakly, so a timer that fires after the view is gone does nothing.
    const std::weak_ptr<QVLIndoorMapCoreView> weakSelf = sharedCoreView();
    userMapInteractionTimeoutTimer_ =
        ns::Timer::scheduledTimer(kUserInteractionTimeout, false, [weakSelf](ns::Timer&) {
            if (const auto strong = weakSelf.lock()) {
                strong->allowAutomaticMapviewAnimationsAgain();
            }
        });
}

void QVLIndoorMapCoreView::allowAutomaticMapviewAnimationsAgain() {
    userIsInteractingWithMapView_ = false;
    if (cameraUpdateHandler_) {
        cameraUpdateHandler_->startAnimation();
    }
}

void QVLIndoorMapCoreView::applyGestureRulesForUserMovedCamera() {
    // Marks the user as interacting and cancels any pending timeout without scheduling a new one.
    userIsInteractingWithMapView_ = true;
    resetUserInteractionTimeout(false);

    const auto parent = parentView();
    // In the follow-locked state, the scrolling state and the restore timer are left as they are;
    // only rotation goes off below.
    if (parent && parent->mapViewScrollingState() != QVLWendmoorScrollingStateFollowLocked) {
        const auto pendingRestore = restoreFollowModeTimer_.lock();
        // The rotation flag is saved only when no restore timer is pending. Otherwise a second
        // gesture inside the restore window would save the false that the first gesture set.
        if (!pendingRestore || !pendingRestore->isValid()) {
            priorMapAutorotationState_ = enableMapRotation_;
        }
        // The restore timer starts only when there is an indoor location to follow.
        if (lastCalculatedIndoorLocation()) {
            restartFollowModeReactivationTimer();
        }
        parent->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    }
    // Rotation goes off for every gesture, follow-locked included; setEnableMapRotation also
    // refreshes the button and rechecks the tick.
    setEnableMapRotation(false);
    if (displayMapDistanceScale_) {
        updateMapScale();
    }
}

// --- follow-mode restore ----------------------------------------------------------------------

void QVLIndoorMapCoreView::restartFollowModeReactivationTimer() {
    // Any pending restore is cancelled first, so each gesture pushes the restore back by the full
    // timeout.
    if (const auto pending = restoreFollowModeTimer_.lock()) {
        pending->invalidate();
    }
    restoreFollowModeTimer_.reset();
    const auto parent = parentView();
    if (!parent || !parent->shouldAutoRestoreFollowModeSettings()) {
        return;
    }
    // A timeout that is no finite number never restores; a negative one restores at the
    // next turn of the run loop.
    const double timeout = parent->autoRestoreFollowModeTimeout();
    if (!std::isfinite(timeout)) {
        return;
    }
    const std::weak_ptr<QVLIndoorMapCoreView> weakSelf = sharedCoreView();
    restoreFollowModeTimer_ =
        ns::Timer::scheduledTimer(std::max(timeout, 0.0), false, [weakSelf](ns::Timer&) {
            if (const auto strong = weakSelf.lock()) {
                strong->restoreFollowMode();
            }
        });
}

void QVLIndoorMapCoreView::restoreFollowMode() {
    // Called by the timer or directly, and the timer is cancelled either way. Only the saved
    // rotation flag comes back here, not the scrolling state.
    if (const auto pending = restoreFollowModeTimer_.lock()) {
        pending->invalidate();
    }
    restoreFollowModeTimer_.reset();
    setEnableMapRotation(priorMapAutorotationState_);
}

// --- device motion ----------------------------------------------------------------------------

void QVLIndoorMapCoreView::setupDeviceMotionHandler() {
    // Only one motion manager is made; later calls keep the running one.
    if (motionManagerForViewingAngle_) {
        return;
    }
    motionManagerForViewingAngle_ = cm::MotionManager::create();
    motionManagerForViewingAngle_->setDeviceMotionUpdateInterval(kDeviceMotionUpdateInterval);
    motionManagerForViewingAngle_->startDeviceMotionUpdates();
}

void QVLIndoorMapCoreView::stopCameraAutomation() {
    if (motionManagerForViewingAngle_) {
        motionManagerForViewingAngle_->stopDeviceMotionUpdates();
    }
    // Both timers are cancelled and forgotten, so neither fires after automation stops.
    for (auto* timer : {&userMapInteractionTimeoutTimer_, &restoreFollowModeTimer_}) {
        if (const auto pending = timer->lock()) {
            pending->invalidate();
        }
        timer->reset();
    }
    if (cameraUpdateHandler_) {
        cameraUpdateHandler_->stopAnimation();
    }
    // stopAnimation() unlinks the handler from a living view only; make sure it is gone.
    cameraUpdateHandler_.reset();
}

// --- the follow-mode and rotation button ------------------------------------------------------

void QVLIndoorMapCoreView::initMapAutorotationAndFollowModeButton() {
    // A 48-point square pinned to the view's right edge. Its top is tied to the view's top by a
    // constraint kept in a member, so it can be changed later. Its taps go to
    // mapAutorotationAndFollowModeButtonClicked.
    const auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setImage(currentMapAutorotationAndFollowModeButtonImage(), ui::ControlState::Normal);
    button->setTitle(std::string(), ui::ControlState::Normal);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setContentEdgeInsets({8, 8, 8, 8});
    button->layer()->setCornerRadius(30.0);
    button->setClipsToBounds(true);

    addSubview(button);
    mapAutorotationAndFollowModeButton_ = button;
    const ui::LayoutConstraint::Views views{{kFollowModeButtonName, button}};
    const ui::LayoutConstraint::Metrics none;
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "H:[mapAutorotationAndFollowModeButton(==48)]-0-|", none, views));
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:[mapAutorotationAndFollowModeButton(==48)]", none, views));
    const auto top =
        ui::LayoutConstraint::create(button, ui::LayoutAttribute::Top, ui::LayoutRelation::Equal,
                                     sharedCoreView(), ui::LayoutAttribute::Top, 1.0, 0.0);
    addConstraint(top);
    mapAutorotationAndFollowModeButtonTopConstraint_ = top;

    button->addTarget(sharedCoreView(),
                      &QVLIndoorMapCoreView::mapAutorotationAndFollowModeButtonClicked,
                      ui::ControlEvents::TouchUpInside);
    // Shown from the start; the setter stores the flag and unhides the button.
    setDisplayMapAutorotationAndFollowModeButton(true);
}

void QVLIndoorMapCoreView::setDisplayMapAutorotationAndFollowModeButton(bool display) {
    displayMapAutorotationAndFollowModeButton_ = display;
    if (const auto button = mapAutorotationAndFollowModeButton()) {
        button->setHidden(!display);
    }
}

std::string QVLIndoorMapCoreView::currentMapAutorotationAndFollowModeButtonImageName() const {
    const auto parent = parentView();
    const bool allowRotation = parent && parent->allowMapAutorotation();
    // The compass is active only when rotation is effective and the parent allows autorotation.
    std::string compass =
        enableMapRotation() && allowRotation ? "compass_active" : "compass_inactive";
    std::string prefix;
    // The follow-mode prefix appears only outside map-only display and only with an indoor
    // location; a free state also forces the compass inactive. Example: the follow state with
    // rotation on gives followmode_active_compass_active, while map-only display gives
    // compass_active or compass_inactive alone.
    if (parent && parent->mapViewDisplayState() != QVLWendmoorDisplayStateMapOnly &&
        lastCalculatedIndoorLocation()) {
        if (parent->mapViewScrollingState() == QVLWendmoorScrollingStateFree) {
            prefix = "followmode_inactive_";
            compass = "compass_inactive";
        } else {
            prefix = "followmode_active_";
        }
    }
    return prefix + compass;
}

gfx::ImagePtr QVLIndoorMapCoreView::currentMapAutorotationAndFollowModeButtonImage() const {
    // The monochrome bundle image is tinted with the appearance's general colour.
    return QVLWendmoorAppearance::colouriseMonochromeImage(
        QVLWendmoorAppearance::imageInWendmoorBundleWithName(
            currentMapAutorotationAndFollowModeButtonImageName()),
        QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceGeneralColor));
}

void QVLIndoorMapCoreView::refreshMapAutorotationAndFollowModeButtonImage() {
    if (const auto button = mapAutorotationAndFollowModeButton()) {
        button->setImage(currentMapAutorotationAndFollowModeButtonImage(),
                         ui::ControlState::Normal);
    }
}

void QVLIndoorMapCoreView::mapAutorotationAndFollowModeButtonClicked() {
    const auto parent = parentView();
    if (!parent) {
        return;
    }
    const bool canRotate = mapDirectionHandler_ && mapDirectionHandler_->canRotateMap();
    const bool allowRotation = parent->allowMapAutorotation();
    const auto leaveFollowModeUnlessLocked = [&parent] {
        if (parent->mapViewScrollingState() != QVLWendmoorScrollingStateFollowLocked) {
            parent->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
        }
    };
    // In map-only display with a rotatable map, the button is a rotation toggle, and rotation can
    // turn on only when the parent allows it. A map that cannot rotate falls through to the
    // follow-mode cases.
    if (canRotate && parent->mapViewDisplayState() == QVLWendmoorDisplayStateMapOnly) {
        // A map without position: the button only toggles rotation.
        setEnableMapRotation(allowRotation && !enableMapRotation());
    } else if (parent->mapViewScrollingState() == QVLWendmoorScrollingStateFree) {
        // From the free state the button enters follow mode and leaves rotation unchanged.
        parent->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
    } else if (enableMapRotation()) {
        // In follow mode, a press with rotation on turns it off and leaves follow mode unless it
        // is locked. Example cycle with rotation allowed: free, then follow, then follow with
        // rotation, then free again.
        setEnableMapRotation(false);
        leaveFollowModeUnlessLocked();
    } else if (canRotate && allowRotation) {
        setEnableMapRotation(true);
    } else {
        // When rotation is not allowed, a press in follow mode turns rotation off and leaves
        // follow mode unless it is locked.
        setEnableMapRotation(false);
        leaveFollowModeUnlessLocked();
    }
    // Scrolling-state changes made here do not pass through setEnableMapRotation, so the tick and
    // the image are rechecked after every branch.
    changedMapAutorotationAndFollowModeState();
    refreshMapAutorotationAndFollowModeButtonImage();
}
