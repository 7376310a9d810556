/*
 * Engine side of the adapter factory. It mirrors the Google Maps helper: a file-scope registrar
 * publishes the one shared instance under its class name. Each create method returns a new engine
 * adapter of the requested kind. The map adapter is bound to the core view before it is returned.
 * Nothing here checks whether the engine is present.
 */
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKQuorvelMapEngineWrapperHelper.h"

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesUrlLayerWrapper.h"

namespace {

// Runs when this file's statics are initialized. The instance registered by name is the same
// object that shared() returns.
const rt::ClassRegistrar registrar{QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName,
                                   QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::shared()};

}  // namespace

std::shared_ptr<QVLIndoorMapSDKQuorvelMapEngineWrapperHelper>
QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::shared() {
    // Built once on the first call, with thread-safe initialization. Every call hands out the same
    // pointer.
    static const auto classObject =
        std::make_shared<QVLIndoorMapSDKQuorvelMapEngineWrapperHelper>();
    return classObject;
}

QVLIndoorMapSDKWrapperPtr
QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createMapviewForQuorvelMapView(
    const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView) const {
    auto mapWrapper = QVLMapEngineMapWrapper::create();
    // The core view is set before the adapter leaves this method, so callers never receive an
    // unbound map adapter.
    mapWrapper->setQuorvelMapView(quorvelMapView);
    return mapWrapper;
}

QVLIndoorMapSDKMarkerWrapperPtr QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createMarker() const {
    // A new adapter per call. It stays off the map until an engine map adapter is set as its
    // mapView; a Google Maps one leaves it unchanged.
    return QVLMapEngineMarkerWrapper::create();
}

QVLIndoorMapSDKCircleWrapperPtr QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createCircle() const {
    return QVLMapEngineCircleWrapper::create();
}

QVLIndoorMapSDKPolylineWrapperPtr QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createPolyline()
    const {
    return QVLMapEnginePolylineWrapper::create();
}

QVLIndoorMapSDKPolygonWrapperPtr QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createPolygon()
    const {
    return QVLMapEnginePolygonWrapper::create();
}

QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr
QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createGroundOverlay() const {
    return QVLMapEngineGroundoverlayWrapper::create();
}

QVLIndoorMapSDKTilesUrlLayerWrapperPtr
QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createTilesUrlLayer() const {
    // Like the other element adapters, the layer starts off the map.
    return QVLMapEngineTilesUrlLayerWrapper::create();
}

QVLIndoorMapSDKTilesFileLayerWrapperPtr
QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::createTilesFileLayer() const {
    return QVLMapEngineTilesFileLayerWrapper::create();
}

QVLIndoorMapSDKCameraWrapperPtr QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing, double viewingAngle) const {
    // The camera comes from the engine's camera class, so it matches what this backend's map
    // adapter reports.
    return QVLMapEngineCameraWrapper::cameraWithTarget(target, zoom, bearing, viewingAngle);
}
