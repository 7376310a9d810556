#pragma once

#include <memory>
#include <optional>

#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

// Receiver of the map events of a map adapter (the core view, the clustering manager, or
// the host). Every member is optional: the defaults do what a receiver without the member
// gets, which is nothing.
//
// Events carry new adapter objects, never the caller's own: a new camera adapter per
// camera event; a new marker adapter around the backend marker that was hit; for an
// overlay tap a new adapter of the element's kind on a new backend object of its own,
// carrying copies of `userData`, `zIndex` and `tappable`.
class QVLIndoorMapSDKEventDelegate {
  public:
    virtual ~QVLIndoorMapSDKEventDelegate() = default;

    // Before the camera moves; true when a user gesture moves it.
    virtual void mapViewWillMoveFromGesture(bool fromGesture) {}
    virtual void mapViewDidChangeCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {}
    // The camera has come to rest.
    virtual void mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {}
    // A tap that hit no element.
    virtual void mapViewDidTapAtCoordinate(cl::LocationCoordinate2D coordinate) {}
    virtual void mapViewDidLongPressAtCoordinate(cl::LocationCoordinate2D coordinate) {}
    // A tappable marker was tapped. True: handled, the backend skips its own reaction
    // (the engine moves the camera to the marker). No answer (the default) means the
    // receiver does not handle marker taps at all, which the Google Maps backend must
    // tell apart from "not handled".
    virtual std::optional<bool> mapViewDidTapMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
        return std::nullopt;
    }
    // A tappable element that is no marker was tapped; null for an element of a kind
    // without adapter (a tile layer).
    virtual void mapViewDidTapOverlay(const QVLIndoorMapSDKOverlayWrapperPtr& overlay) {}
    virtual void mapViewDidBeginDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) {}
    virtual void mapViewDidEndDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) {}
    virtual void mapViewDidDragMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) {}
};
