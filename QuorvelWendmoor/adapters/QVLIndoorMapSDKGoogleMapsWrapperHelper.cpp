/*
 * Google Maps side of the adapter factory. A file-scope registrar publishes the one shared
 * instance in the class registry under its class name. Each create method returns a new,
 * unattached Google Maps adapter of the requested kind. The map adapter is the exception: it is
 * bound to the core view before it is returned.
 */
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKGoogleMapsWrapperHelper.h"

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSServices.h"

namespace {

// Runs when this file's statics are initialized and calls shared() then. The object registered by
// name is therefore the same one shared() returns later.
const rt::ClassRegistrar googleMapsHelperRegistrar{
    QVLIndoorMapSDKGoogleMapsWrapperHelper::kClassName,
    QVLIndoorMapSDKGoogleMapsWrapperHelper::shared()};

}  // namespace

std::shared_ptr<QVLIndoorMapSDKGoogleMapsWrapperHelper>
QVLIndoorMapSDKGoogleMapsWrapperHelper::shared() {
    // A function-local static is built once, on the first call, and that build is thread-safe.
    // Every later call returns the same pointer.
    static const auto classObject = std::make_shared<QVLIndoorMapSDKGoogleMapsWrapperHelper>();
    return classObject;
}

void QVLIndoorMapSDKGoogleMapsWrapperHelper::provideMapsAPIKey(const std::string& key) const {
    // With the SDK absent, publishedClass() gives null and the key is silently dropped.
    if (auto services = GMSServices::publishedClass()) {
        services->provideAPIKey(key);
    }
}

QVLIndoorMapSDKWrapperPtr QVLIndoorMapSDKGoogleMapsWrapperHelper::createMapviewForQuorvelMapView(
    const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView) const {
    auto mapWrapper = QVLGoogleMapsMapWrapper::create();
    // The core view is set before the adapter is returned, so no caller sees a map adapter without
    // its view.
    mapWrapper->setQuorvelMapView(quorvelMapView);
    return mapWrapper;
}

QVLIndoorMapSDKMarkerWrapperPtr QVLIndoorMapSDKGoogleMapsWrapperHelper::createMarker() const {
    // A new adapter per call. It stays off the map until a map adapter of this backend is set as
    // its mapView.
    return QVLGoogleMapsMarkerWrapper::create();
}

QVLIndoorMapSDKCircleWrapperPtr QVLIndoorMapSDKGoogleMapsWrapperHelper::createCircle() const {
    return QVLGoogleMapsCircleWrapper::create();
}

QVLIndoorMapSDKPolylineWrapperPtr QVLIndoorMapSDKGoogleMapsWrapperHelper::createPolyline() const {
    return QVLGoogleMapsPolylineWrapper::create();
}

QVLIndoorMapSDKPolygonWrapperPtr QVLIndoorMapSDKGoogleMapsWrapperHelper::createPolygon() const {
    return QVLGoogleMapsPolygonWrapper::create();
}

QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr
QVLIndoorMapSDKGoogleMapsWrapperHelper::createGroundOverlay() const {
    return QVLGoogleMapsGroundoverlayWrapper::create();
}

QVLIndoorMapSDKTilesUrlLayerWrapperPtr QVLIndoorMapSDKGoogleMapsWrapperHelper::createTilesUrlLayer()
    const {
    return QVLGoogleMapsTilesUrlLayerWrapper::create();
}

QVLIndoorMapSDKTilesFileLayerWrapperPtr
QVLIndoorMapSDKGoogleMapsWrapperHelper::createTilesFileLayer() const {
    return QVLGoogleMapsTilesFileLayerWrapper::create();
}

QVLIndoorMapSDKCameraWrapperPtr QVLIndoorMapSDKGoogleMapsWrapperHelper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing, double viewingAngle) const {
    // The camera comes from the Google Maps camera class, so it compares with cameras from this
    // backend.
    return QVLGoogleMapsCameraWrapper::cameraWithTarget(target, zoom, bearing, viewingAngle);
}
