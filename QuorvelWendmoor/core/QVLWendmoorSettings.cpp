/*
 * Setters that store a public setting and then push it to the internal view or its map adapter.
 * When there is no internal view, or no adapter for the gesture switch, the value is only stored.
 */
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

void QVLWendmoorSettings::setMapViewDisplayState(std::int64_t state) {
    // Computed before the store, because the old state is lost afterwards. For example, Navigation
    // to MapOnly sets it, while Navigation to Navigation does not.
    const bool leavesNavigation = mapViewDisplayState_ == QVLWendmoorDisplayStateNavigation &&
                                  state != QVLWendmoorDisplayStateNavigation;
    mapViewDisplayState_ = state;
    const auto view = internalView();
    if (!view) {
        return;
    }
    view->changedMapAutorotationAndFollowModeState();
    view->refreshMapAutorotationAndFollowModeButtonImage();
    // Navigation ends only when leaving the navigation state and only if a navigation is actually
    // running.
    if (leavesNavigation && view->hasActiveNavigation()) {
        view->endNavigationMode();
    }
}

void QVLWendmoorSettings::setMapViewScrollingState(std::int64_t state) {
    mapViewScrollingState_ = state;
    if (const auto view = internalView()) {
        view->changedMapAutorotationAndFollowModeState();
        view->refreshMapAutorotationAndFollowModeButtonImage();
    }
}

void QVLWendmoorSettings::setMapRotationSource(std::uint64_t source) {
    mapRotationSource_ = source;
    const auto view = internalView();
    if (!view) {
        return;
    }
    view->updatePositionMarkerIconWithState();
    // The getter answers the stored flag under the new bits: rotation the new bits do not
    // allow is switched off.
    view->setEnableMapRotation(view->enableMapRotation());
}

void QVLWendmoorSettings::setSuppressAllCameraAnimationsAndGestures(bool suppress) {
    suppressAllCameraAnimationsAndGestures_ = suppress;
    const QVLIndoorMapSDKWrapperPtr wrapper = mapViewWrapper();
    if (!wrapper) {
        return;
    }
    if (suppress) {
        wrapper->disableGestures();
    } else {
        wrapper->enableGestures();
    }
}

// Null both when the internal view is gone and when it has no adapter.
QVLIndoorMapSDKWrapperPtr QVLWendmoorSettings::mapViewWrapper() const {
    const auto view = internalView();
    return view ? view->mapViewWrapper() : nullptr;
}
