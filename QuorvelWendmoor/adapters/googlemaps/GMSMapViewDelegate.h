#pragma once

#include <memory>
#include <optional>

#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCameraPosition.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapElement.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMarker.h"

class GMSMapView;

namespace ui {
class View;
}

// The receiver of a Google Maps view's events. Every member is optional: the defaults do
// what the view gets from a delegate without the member. Members with an answer say
// "not answered" with no value (or null), which the view tells apart from an answer.
// Every callback arrives on the main thread.
class GMSMapViewDelegate {
  public:
    virtual ~GMSMapViewDelegate() = default;

    // Before the camera moves; true when a user gesture moves it.
    virtual void mapViewWillMove(GMSMapView& mapView, bool gesture) {}
    virtual void mapViewDidChangeCameraPosition(GMSMapView& mapView,
                                                const GMSCameraPositionPtr& position) {}
    // The camera has come to rest.
    virtual void mapViewIdleAtCameraPosition(GMSMapView& mapView,
                                             const GMSCameraPositionPtr& position) {}
    // A tap on no tappable overlay.
    virtual void mapViewDidTapAtCoordinate(GMSMapView& mapView,
                                           cl::LocationCoordinate2D coordinate) {}
    virtual void mapViewDidLongPressAtCoordinate(GMSMapView& mapView,
                                                 cl::LocationCoordinate2D coordinate) {}
    // True: handled, the view skips its own reaction (select the marker and centre the
    // camera on it). No value: not answered, as false.
    virtual std::optional<bool> mapViewDidTapMarker(GMSMapView& mapView,
                                                    const GMSMarkerPtr& marker) {
        return std::nullopt;
    }
    // A tappable overlay other than a marker.
    virtual void mapViewDidTapOverlay(GMSMapView& mapView, const GMSMapElementPtr& overlay) {}
    virtual void mapViewDidTapInfoWindowOfMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) {}
    virtual void mapViewDidLongPressInfoWindowOfMarker(GMSMapView& mapView,
                                                       const GMSMarkerPtr& marker) {}
    virtual void mapViewDidCloseInfoWindowOfMarker(GMSMapView& mapView,
                                                   const GMSMarkerPtr& marker) {}
    virtual void mapViewDidBeginDraggingMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) {}
    virtual void mapViewDidEndDraggingMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) {}
    virtual void mapViewDidDragMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) {}
    // A view shown instead of the info window (or inside its frame); null: not answered.
    virtual std::shared_ptr<ui::View> mapViewMarkerInfoWindow(GMSMapView& mapView,
                                                              const GMSMarkerPtr& marker) {
        return nullptr;
    }
    virtual std::shared_ptr<ui::View> mapViewMarkerInfoContents(GMSMapView& mapView,
                                                                const GMSMarkerPtr& marker) {
        return nullptr;
    }
    // No value: not answered, as false.
    virtual std::optional<bool> didTapMyLocationButtonForMapView(GMSMapView& mapView) {
        return std::nullopt;
    }
    virtual void mapViewDidStartTileRendering(GMSMapView& mapView) {}
    virtual void mapViewDidFinishTileRendering(GMSMapView& mapView) {}
    virtual void mapViewSnapshotReady(GMSMapView& mapView) {}
};
