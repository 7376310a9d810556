/*
 * Drives a core map view's automatic camera with a chain of one-shot run-loop timers. Each tick in
 * `updateMapViewCamera` checks that the view allows camera work, moves the camera to the bearing,
 * target and device tilt, sets the position marker's rotation, and then schedules the next tick.
 * `startAnimation` and `pauseAnimation` only toggle whether ticks do that work. `stopAnimation`
 * ends the chain for good and detaches the handler from its view. The timers hold the handler
 * weakly, and the destructor cancels a tick that is still pending.
 */
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"

#include "Platform/cm/MotionManager.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/Timer.h"
#include "Platform/ui/Device.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

QVLIndoorMapCoreCameraUpdateHandler::~QVLIndoorMapCoreCameraUpdateHandler() {
    if (nextTick_) {
        nextTick_->invalidate();
    }
}

void QVLIndoorMapCoreCameraUpdateHandler::startAnimation() {
    // Once stopped, the handler never restarts, even if it is started again later.
    if (stopped_) {
        return;
    }
    animationActive_ = true;
    if (!chainRunning()) {
        triggerNextAnimation();
    }
}

void QVLIndoorMapCoreCameraUpdateHandler::pauseAnimation() {
    animationActive_ = false;
}

void QVLIndoorMapCoreCameraUpdateHandler::stopAnimation() {
    pauseAnimation();
    // `stopped_` is set before the timer is cancelled, and `triggerNextAnimation` and the tick
    // check it too, so nothing can schedule again after this point.
    stopped_ = true;
    if (nextTick_) {
        nextTick_->invalidate();
        nextTick_.reset();
    }
    const auto view = mapView();
    mapView_.reset();
    // The view's reference is cleared only if it still points at this handler, so a newer handler
    // already installed on the view stays in place.
    if (view && view->cameraUpdateHandler().get() == this) {
        view->setCameraUpdateHandler(nullptr);
    }
}

bool QVLIndoorMapCoreCameraUpdateHandler::chainRunning() const {
    return nextTick_ && nextTick_->isValid();
}

void QVLIndoorMapCoreCameraUpdateHandler::triggerNextAnimation() {
    if (stopped_) {
        return;
    }
    // The pending timer is cancelled before it is replaced, so a call outside the tick cannot
    // leave a second chain running.
    if (nextTick_) {
        nextTick_->invalidate();
    }
    std::weak_ptr<QVLIndoorMapCoreCameraUpdateHandler> weakSelf = weak_from_this();
    nextTick_ = ns::Timer::scheduledTimer(kTickInterval, false, [weakSelf](ns::Timer& timer) {
        if (const auto strong = weakSelf.lock()) {
            strong->updateMapViewCamera();
        } else {
            // A tick that finds the handler gone ends the chain itself.
            timer.invalidate();
        }
    });
}

// All of these must hold: the view is alive, the user is not touching the map, the view is ready
// and already has a first camera, the parent does not suppress animations, the view is in a
// window, and a camera with a positive zoom exists.
bool QVLIndoorMapCoreCameraUpdateHandler::canUpdateMapViewCamera() const {
    const auto view = mapView();
    if (!view || view->userIsInteractingWithMapView()) {
        return false;
    }
    if (!view->readyToAnimateCameraRotationAndViewingAngleUpdates() ||
        !view->mapViewHasInitialCameraPositionAlready()) {
        return false;
    }
    const auto parent = view->parentView();
    if (parent && parent->suppressAllCameraAnimationsAndGestures()) {
        return false;
    }
    if (!view->window()) {
        return false;
    }
    const auto& adapter = view->mapViewWrapper();
    const auto camera = adapter ? adapter->camera() : nullptr;
    return camera && camera->zoom() > 0.0;
}

void QVLIndoorMapCoreCameraUpdateHandler::updateMapViewCamera() {
    if (stopped_) {
        return;
    }
    // The view may go away inside the camera work (a host callback); keep it for the tick.
    if (const auto view = mapView(); view && animationActive_ && canUpdateMapViewCamera()) {
        moveCameraIfNeeded(*view);
        turnPositionMarker(*view);
    }
    triggerNextAnimation();
}

void QVLIndoorMapCoreCameraUpdateHandler::moveCameraIfNeeded(QVLIndoorMapCoreView& view) {
    const auto& adapter = view.mapViewWrapper();
    const auto current = adapter->camera();
    const cl::LocationCoordinate2D target =
        view.cameraTargetForMapViewAutorotationOrViewingAngleAnimation();
    retrieveCurrentMotionGravity();
    const auto camera = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
        target, current->zoom(), view.bearingForMapViewAnimation(), lastMotionGravity_);
    if (!camera) {
        return;
    }
    const double now = dispatch::RunLoop::main().now();
    // Animates either after more than 0.2 s or on a significant change: with the last animation at
    // 10.0 and an unchanged camera, a tick at 10.1 is skipped and a tick at 10.25 animates.
    if (now - lastAnimation_ > kTickInterval || current->isSignificantlyDifferentFrom(camera)) {
        adapter->animateToCamera(camera);
        lastAnimation_ = now;
    }
}

void QVLIndoorMapCoreCameraUpdateHandler::turnPositionMarker(QVLIndoorMapCoreView& view) {
    const auto& directions = view.mapDirectionHandler();
    if (!directions || !directions->canShowMapMarkerDirectionIndicator()) {
        return;
    }
    const auto marker = view.positionMarker();
    if (!marker) {
        return;
    }
    // A negative direction means the marker is not rotated here, but its icon is still refreshed.
    const double direction = directions->positionMarkerDirection();
    view.updatePositionMarkerIconWithState();
    const auto parent = view.parentView();
    const double duration = parent ? parent->mapMarkerRotationDuration() : 0.0;
    // Longer durations are animated by the direction handler when the direction changes.
    if (direction >= 0.0 && duration < 0.05) {
        marker->setRotation(direction);
    }
}

void QVLIndoorMapCoreCameraUpdateHandler::retrieveCurrentMotionGravity() {
    const auto view = mapView();
    if (!view) {
        return;
    }
    // With device tilt switched off, the camera's current viewing angle is kept, so the next
    // camera does not change the tilt.
    if (!view->enableViewAngleDeviceOrientationChange()) {
        const auto& adapter = view->mapViewWrapper();
        if (const auto camera = adapter ? adapter->camera() : nullptr) {
            lastMotionGravity_ = camera->viewingAngle();
        }
        return;
    }
    const auto& motionManager = view->motionManagerForViewingAngle();
    const cm::DeviceMotionPtr motion = motionManager ? motionManager->deviceMotion() : nullptr;
    if (!motion) {
        return;  // no sample yet: keep the last angle
    }
    const cm::Acceleration gravity = motion->gravity();
    // The screen's upward axis is device y in portrait and any other orientation not listed below,
    // and ±x in landscape. Example: portrait with gravity.y -0.5 gives (-0.5)(-67) = 33.5 degrees;
    // LandscapeRight with gravity.x 0.5 gives the same.
    double upward = gravity.y;
    switch (ui::Device::current().orientation()) {
        case ui::DeviceOrientation::LandscapeRight:
            upward = -gravity.x;
            break;
        case ui::DeviceOrientation::LandscapeLeft:
            upward = gravity.x;
            break;
        default:
            break;
    }
    lastMotionGravity_ = upward * kViewingAnglePerGravity;
}
