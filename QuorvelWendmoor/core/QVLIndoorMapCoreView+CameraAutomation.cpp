// The points where the core reaches the automatic camera (tick, follow mode, interaction
// timeout, follow-mode restore, device motion). This version keeps the flags and the
// handler's running state and moves no camera; the follow-mode button is not built yet.
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoor.h"

bool QVLIndoorMapCoreView::enableMapRotation() const {
    return enableMapRotation_ && mapDirectionHandler_ && mapDirectionHandler_->canRotateMap();
}

void QVLIndoorMapCoreView::setEnableMapRotation(bool enable) {
    enableMapRotation_ = enable;
    changedMapAutorotationAndFollowModeState();
}

void QVLIndoorMapCoreView::setEnableViewAngleDeviceOrientationChange(bool enable) {
    enableViewAngleDeviceOrientationChange_ = enable;
    if (!enable && cameraUpdateHandler_) {
        cameraUpdateHandler_->setLastMotionGravity(-1.0);
    }
    changedMapAutorotationAndFollowModeState();
}

void QVLIndoorMapCoreView::setDisplayMapAutorotationAndFollowModeButton(bool display) {
    displayMapAutorotationAndFollowModeButton_ = display;
}

void QVLIndoorMapCoreView::changedMapAutorotationAndFollowModeState() {
    if (!cameraUpdateHandler_) {
        return;
    }
    const auto parent = parentView();
    const bool free = parent && parent->mapViewScrollingState() == QVLWendmoorScrollingStateFree;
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

void QVLIndoorMapCoreView::restoreFollowMode() {
    setEnableMapRotation(priorMapAutorotationState_);
}

void QVLIndoorMapCoreView::suspendAutomaticCameraUpdatesTemporarily() {
    userIsInteractingWithMapView_ = true;
    if (cameraUpdateHandler_) {
        cameraUpdateHandler_->pauseAnimation();
    }
    resetUserInteractionTimeout(true);
}

// No timeout timer yet: the interaction mark stays until automatic moves are allowed again.
void QVLIndoorMapCoreView::resetUserInteractionTimeout(bool) {}

void QVLIndoorMapCoreView::allowAutomaticMapviewAnimationsAgain() {
    userIsInteractingWithMapView_ = false;
    if (cameraUpdateHandler_) {
        cameraUpdateHandler_->startAnimation();
    }
}

void QVLIndoorMapCoreView::restartFollowModeReactivationTimer() {}

void QVLIndoorMapCoreView::setupDeviceMotionHandler() {}

void QVLIndoorMapCoreView::applyGestureRulesForUserMovedCamera() {}
