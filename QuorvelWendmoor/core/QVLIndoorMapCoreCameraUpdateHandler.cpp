#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"

#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

void QVLIndoorMapCoreCameraUpdateHandler::startAnimation() {
    if (!stopped_) {
        animationActive_ = true;
    }
}

void QVLIndoorMapCoreCameraUpdateHandler::pauseAnimation() {
    animationActive_ = false;
}

void QVLIndoorMapCoreCameraUpdateHandler::stopAnimation() {
    pauseAnimation();
    stopped_ = true;
    const auto view = mapView();
    mapView_.reset();
    if (view && view->cameraUpdateHandler().get() == this) {
        view->setCameraUpdateHandler(nullptr);
    }
}
