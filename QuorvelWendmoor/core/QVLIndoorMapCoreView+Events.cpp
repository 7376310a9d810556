// The map events the adapter reports: the core's own rules, and forwarding to the host's
// listener, each event under its own name only.
#include <any>

#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

// The host is told first. Only a user gesture then applies the gesture rules; a move made in code
// is only passed on to the host.
void QVLIndoorMapCoreView::mapViewWillMoveFromGesture(bool fromGesture) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewWillMoveFromGesture(fromGesture);
    }
    if (fromGesture) {
        applyGestureRulesForUserMovedCamera();
    }
}

void QVLIndoorMapCoreView::mapViewDidChangeCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewDidChangeCamera(camera);
    }
}

void QVLIndoorMapCoreView::mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    // The scale is refreshed only while the distance scale is shown, and before the host hears of
    // the idle camera.
    if (displayMapDistanceScale_) {
        updateMapScale();
    }
    if (const auto host = hostEventDelegate()) {
        host->mapViewIdleAtCamera(camera);
    }
    // After the host has been told, the interaction timeout restarts and the rest rules run with
    // the same camera the host received.
    resetUserInteractionTimeout(true);
    applyCameraRestRules(camera);
}

void QVLIndoorMapCoreView::mapViewDidTapAtCoordinate(cl::LocationCoordinate2D coordinate) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewDidTapAtCoordinate(coordinate);
    }
}

void QVLIndoorMapCoreView::mapViewDidLongPressAtCoordinate(cl::LocationCoordinate2D coordinate) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewDidLongPressAtCoordinate(coordinate);
    }
}

std::optional<bool> QVLIndoorMapCoreView::mapViewDidTapMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (const auto host = hostEventDelegate()) {
        // The host hears of the tap but does not decide it: the backend applies its own
        // default reaction.
        (void)host->mapViewDidTapMarker(marker);
    }
    // The answer is false whatever the host returns; this method never returns nullopt.
    return false;
}

void QVLIndoorMapCoreView::mapViewDidTapOverlay(const QVLIndoorMapSDKOverlayWrapperPtr& overlay) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewDidTapOverlay(overlay);
    }
}

void QVLIndoorMapCoreView::mapViewDidBeginDraggingMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewDidBeginDraggingMarker(marker);
    }
}

void QVLIndoorMapCoreView::mapViewDidEndDraggingMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewDidEndDraggingMarker(marker);
    }
}

void QVLIndoorMapCoreView::mapViewDidDragMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (const auto host = hostEventDelegate()) {
        host->mapViewDidDragMarker(marker);
    }
}
