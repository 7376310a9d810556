// The SDK delegate side of QVLGoogleMapsMapWrapper: every callback goes first to the
// host's own Google Maps delegate, then to the event delegate as an adapter event. The
// one exception is the marker tap: an event delegate that answers it decides alone.
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCircle.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSGroundOverlay.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolygon.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolyline.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSSyncTileLayer.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSURLTileLayer.h"

namespace {

// A new adapter of the element's kind, with an SDK object of its own; the kinds are tested
// in this order. Null for any other kind.
std::shared_ptr<QVLGoogleMapsOverlayWrapper> newGoogleMapsOverlayAdapterOfKind(
    const GMSMapElementPtr& overlay) {
    // Only the kind of the tapped element is read here. The new adapter gets a fresh SDK object
    // from create, not the tapped one, and eventOverlayFor then copies the shared properties onto
    // it.
    if (std::dynamic_pointer_cast<GMSGroundOverlay>(overlay)) {
        return QVLGoogleMapsGroundoverlayWrapper::create();
    }
    // GMSURLTileLayer maps to the URL tile adapter and GMSSyncTileLayer to the file tile adapter.
    if (std::dynamic_pointer_cast<GMSURLTileLayer>(overlay)) {
        return QVLGoogleMapsTilesUrlLayerWrapper::create();
    }
    if (std::dynamic_pointer_cast<GMSSyncTileLayer>(overlay)) {
        return QVLGoogleMapsTilesFileLayerWrapper::create();
    }
    if (std::dynamic_pointer_cast<GMSCircle>(overlay)) {
        return QVLGoogleMapsCircleWrapper::create();
    }
    if (std::dynamic_pointer_cast<GMSPolygon>(overlay)) {
        return QVLGoogleMapsPolygonWrapper::create();
    }
    if (std::dynamic_pointer_cast<GMSPolyline>(overlay)) {
        return QVLGoogleMapsPolylineWrapper::create();
    }
    // Null for a marker or any other element, and eventOverlayFor then answers null too.
    return nullptr;
}

}  // namespace

// Builds the adapter from the SDK marker and links it to this map wrapper. shared_from_this
// requires the wrapper to be owned by a shared_ptr, which create arranges.
std::shared_ptr<QVLIndoorMapSDKMarkerWrapper> QVLGoogleMapsMapWrapper::eventMarkerFor(
    const GMSMarkerPtr& marker) {
    auto adapter = QVLGoogleMapsMarkerWrapper::createWithMarker(marker);
    adapter->setGoogleMapsWrapper(shared_from_this());
    return adapter;
}

std::shared_ptr<QVLIndoorMapSDKOverlayWrapper> QVLGoogleMapsMapWrapper::eventOverlayFor(
    const GMSMapElementPtr& overlay) {
    // Unknown kinds stop here, before any property is copied.
    auto adapter = newGoogleMapsOverlayAdapterOfKind(overlay);
    if (!adapter) {
        return nullptr;
    }
    // Only overlays carry user data and a tappable flag; tile layers have neither.
    if (const auto* sdkOverlay = dynamic_cast<const GMSOverlay*>(overlay.get())) {
        adapter->setUserData(sdkOverlay->userData());
        adapter->setTappable(sdkOverlay->tappable());
    }
    // zIndex is read from the element itself, so tile layers, which get no user data or tappable
    // flag, still keep their stacking order.
    adapter->setZIndex(overlay->zIndex());
    adapter->setGoogleMapsWrapper(shared_from_this());
    return adapter;
}

// Host delegate first, then event delegate, each only when present; the gesture flag passes
// unchanged to both.
void QVLGoogleMapsMapWrapper::mapViewWillMove(GMSMapView& mapView, bool gesture) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewWillMove(mapView, gesture);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewWillMoveFromGesture(gesture);
    }
}

// Called on each camera change. Each call wraps the position in a new camera adapter for the event
// delegate, while the host delegate gets the raw SDK position.
void QVLGoogleMapsMapWrapper::mapViewDidChangeCameraPosition(GMSMapView& mapView,
                                                             const GMSCameraPositionPtr& position) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidChangeCameraPosition(mapView, position);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidChangeCamera(std::make_shared<QVLGoogleMapsCameraWrapper>(position));
    }
}

// Same order for the idle callback: the host gets the SDK position and the event delegate a new
// adapter.
void QVLGoogleMapsMapWrapper::mapViewIdleAtCameraPosition(GMSMapView& mapView,
                                                          const GMSCameraPositionPtr& position) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewIdleAtCameraPosition(mapView, position);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewIdleAtCamera(std::make_shared<QVLGoogleMapsCameraWrapper>(position));
    }
}

// Taps and long presses pass the coordinate unchanged to both delegates, host first.
void QVLGoogleMapsMapWrapper::mapViewDidTapAtCoordinate(GMSMapView& mapView,
                                                        cl::LocationCoordinate2D coordinate) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidTapAtCoordinate(mapView, coordinate);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidTapAtCoordinate(coordinate);
    }
}

void QVLGoogleMapsMapWrapper::mapViewDidLongPressAtCoordinate(GMSMapView& mapView,
                                                              cl::LocationCoordinate2D coordinate) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidLongPressAtCoordinate(mapView, coordinate);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidLongPressAtCoordinate(coordinate);
    }
}

// Answers whether the tap was handled, trying the event delegate, then the host delegate, then
// false. An answer stops the chain whenever it has a value, even false. E.g. an event delegate
// answering false ends with false and the host never sees the tap; only nullopt passes the tap on.
std::optional<bool> QVLGoogleMapsMapWrapper::mapViewDidTapMarker(GMSMapView& mapView,
                                                                 const GMSMarkerPtr& marker) {
    // An event delegate that handles marker taps decides, and the host's delegate never
    // hears of the tap.
    if (auto delegate = eventDelegate()) {
        if (auto handled = delegate->mapViewDidTapMarker(eventMarkerFor(marker))) {
            return handled;
        }
    }
    // The host delegate's answer likewise counts whenever it holds a value.
    if (auto host = googleMapsMapViewDelegate()) {
        if (auto handled = host->mapViewDidTapMarker(mapView, marker)) {
            return handled;
        }
    }
    // With neither delegate answering, the tap counts as not handled: false, never nullopt.
    return false;
}

// The host delegate gets the SDK element. The event delegate gets a new adapter of its kind, and
// for an unknown kind that adapter is null and is passed on all the same.
void QVLGoogleMapsMapWrapper::mapViewDidTapOverlay(GMSMapView& mapView,
                                                   const GMSMapElementPtr& overlay) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidTapOverlay(mapView, overlay);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidTapOverlay(eventOverlayFor(overlay));
    }
}

// Info-window callbacks reach only the host delegate; no adapter event is raised for them.
void QVLGoogleMapsMapWrapper::mapViewDidTapInfoWindowOfMarker(GMSMapView& mapView,
                                                              const GMSMarkerPtr& marker) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidTapInfoWindowOfMarker(mapView, marker);
    }
}

void QVLGoogleMapsMapWrapper::mapViewDidLongPressInfoWindowOfMarker(GMSMapView& mapView,
                                                                    const GMSMarkerPtr& marker) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidLongPressInfoWindowOfMarker(mapView, marker);
    }
}

void QVLGoogleMapsMapWrapper::mapViewDidCloseInfoWindowOfMarker(GMSMapView& mapView,
                                                                const GMSMarkerPtr& marker) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidCloseInfoWindowOfMarker(mapView, marker);
    }
}

// Drag start, drag end and each drag step go to the host with the SDK marker, and to the event
// delegate with a new marker adapter from eventMarkerFor.
void QVLGoogleMapsMapWrapper::mapViewDidBeginDraggingMarker(GMSMapView& mapView,
                                                            const GMSMarkerPtr& marker) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidBeginDraggingMarker(mapView, marker);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidBeginDraggingMarker(eventMarkerFor(marker));
    }
}

void QVLGoogleMapsMapWrapper::mapViewDidEndDraggingMarker(GMSMapView& mapView,
                                                          const GMSMarkerPtr& marker) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidEndDraggingMarker(mapView, marker);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidEndDraggingMarker(eventMarkerFor(marker));
    }
}

void QVLGoogleMapsMapWrapper::mapViewDidDragMarker(GMSMapView& mapView,
                                                   const GMSMarkerPtr& marker) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidDragMarker(mapView, marker);
    }
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidDragMarker(eventMarkerFor(marker));
    }
}

// Only the host delegate can supply a custom info window; without a host this answers null.
std::shared_ptr<ui::View> QVLGoogleMapsMapWrapper::mapViewMarkerInfoWindow(
    GMSMapView& mapView, const GMSMarkerPtr& marker) {
    auto host = googleMapsMapViewDelegate();
    return host ? host->mapViewMarkerInfoWindow(mapView, marker) : nullptr;
}

std::shared_ptr<ui::View> QVLGoogleMapsMapWrapper::mapViewMarkerInfoContents(
    GMSMapView& mapView, const GMSMarkerPtr& marker) {
    auto host = googleMapsMapViewDelegate();
    return host ? host->mapViewMarkerInfoContents(mapView, marker) : nullptr;
}

// Always answers a value: the host's answer, or false when the host answers nullopt or there is no
// host.
std::optional<bool> QVLGoogleMapsMapWrapper::didTapMyLocationButtonForMapView(GMSMapView& mapView) {
    auto host = googleMapsMapViewDelegate();
    return host ? host->didTapMyLocationButtonForMapView(mapView).value_or(false) : false;
}

// Tile-rendering and snapshot callbacks are forwarded to the host delegate only.
void QVLGoogleMapsMapWrapper::mapViewDidStartTileRendering(GMSMapView& mapView) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidStartTileRendering(mapView);
    }
}

void QVLGoogleMapsMapWrapper::mapViewDidFinishTileRendering(GMSMapView& mapView) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewDidFinishTileRendering(mapView);
    }
}

void QVLGoogleMapsMapWrapper::mapViewSnapshotReady(GMSMapView& mapView) {
    if (auto host = googleMapsMapViewDelegate()) {
        host->mapViewSnapshotReady(mapView);
    }
}
