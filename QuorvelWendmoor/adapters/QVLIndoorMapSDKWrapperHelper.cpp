/*
 * Chooses the map backend once, on the first call that needs it, and then forwards every creating
 * call to it. The choice is made under choiceMutex and cached in chosenBackend. Because of that, a
 * marker, camera and map view created later all come from the same backend until
 * resetImplementationClass() clears the cache. Each forwarding member goes through
 * implementationClass(), so any of them can raise the no-engine exception.
 */
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"

#include <mutex>

#include "Platform/rt/ClassRegistry.h"
#include "Platform/rt/Exception.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKQuorvelMapEngineWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"

namespace {

// The choice is normally made on the main thread before any outside-platform completion
// can create a tile-file layer; the lock only keeps two first calls from choosing twice.
std::mutex choiceMutex;
// Null until a choice succeeds. A throwing choice leaves it null, so the next call probes the
// registry again.
std::shared_ptr<QVLIndoorMapSDKWrapperHelper::BackendClass> chosenBackend;

// The engine counts as present only when the registry yields a non-null object of the factory type
// under that name.
bool quorvelMapEngineIsPresent() {
    return rt::ClassRegistry::lookupAs<QuorvelMapEngineFactory>(
               kQVLQuorvelMapEngineFactoryClassName) != nullptr;
}

// The Google Maps backend, when both the SDK and our adapters over it are loaded. The SDK
// alone is of no use to us, so it then counts as absent.
std::shared_ptr<QVLIndoorMapSDKWrapperHelper::BackendClass> googleMapsBackendIfPresent() {
    // The SDK's map view class is checked first. Without it, the adapters' helper is not even
    // looked up.
    if (!rt::ClassRegistry::isRegistered(kQVLGoogleMapsMapViewClassName)) {
        return nullptr;
    }
    return rt::ClassRegistry::lookupAs<QVLIndoorMapSDKWrapperHelper::BackendClass>(
        kQVLGoogleMapsWrapperHelperClassName);
}

// Decision table, traced: both present and engine preferred gives the engine; both present and
// engine not preferred gives Google; only Google present gives Google whatever the preference;
// only the engine present gives the engine; neither present throws.
std::shared_ptr<QVLIndoorMapSDKWrapperHelper::BackendClass> chooseBackend() {
    const bool enginePresent = quorvelMapEngineIsPresent();
    const bool enginePreferred = kQVLUsedMapEngine == QVLUsedMapEngineQuorvelMapEngine;
    // The preference only counts when the engine is actually present. Otherwise an available
    // Google backend wins.
    if (auto google = googleMapsBackendIfPresent(); google && !(enginePresent && enginePreferred)) {
        return google;
    }
    if (enginePresent) {
        return QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::shared();
    }
    // Thrown to the caller of implementationClass(). The lock_guard there releases choiceMutex on
    // the way out, and nothing is cached.
    throw rt::Exception("NoMapEngineProvidedException",
                        "You must provide a map-engine for the mapview to work. Use Google Maps "
                        "or embed the QuorvelMapEngine.framework.");
}

}  // namespace

void QVLIndoorMapSDKWrapperHelper::resetImplementationClass() {
    std::lock_guard lock(choiceMutex);
    chosenBackend.reset();
}

std::shared_ptr<QVLIndoorMapSDKWrapperHelper::BackendClass>
QVLIndoorMapSDKWrapperHelper::implementationClass() {
    std::lock_guard lock(choiceMutex);
    // Choosing inside the lock keeps two first callers from each running chooseBackend and storing
    // different backends.
    if (!chosenBackend) {
        chosenBackend = chooseBackend();
    }
    // A copy of the shared pointer is returned, so a later reset does not destroy a backend a
    // caller is still using.
    return chosenBackend;
}

void QVLIndoorMapSDKWrapperHelper::provideMapsAPIKey(const std::string& key) {
    implementationClass()->provideMapsAPIKey(key);
}

QVLIndoorMapSDKWrapperPtr QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(
    const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView) {
    return implementationClass()->createMapviewForQuorvelMapView(quorvelMapView);
}

QVLIndoorMapSDKMarkerWrapperPtr QVLIndoorMapSDKWrapperHelper::createMarker() {
    return implementationClass()->createMarker();
}

QVLIndoorMapSDKCircleWrapperPtr QVLIndoorMapSDKWrapperHelper::createCircle() {
    return implementationClass()->createCircle();
}

QVLIndoorMapSDKPolylineWrapperPtr QVLIndoorMapSDKWrapperHelper::createPolyline() {
    return implementationClass()->createPolyline();
}

QVLIndoorMapSDKPolygonWrapperPtr QVLIndoorMapSDKWrapperHelper::createPolygon() {
    return implementationClass()->createPolygon();
}

QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr QVLIndoorMapSDKWrapperHelper::createGroundOverlay() {
    return implementationClass()->createGroundOverlay();
}

QVLIndoorMapSDKTilesUrlLayerWrapperPtr QVLIndoorMapSDKWrapperHelper::createTilesUrlLayer() {
    return implementationClass()->createTilesUrlLayer();
}

QVLIndoorMapSDKTilesFileLayerWrapperPtr QVLIndoorMapSDKWrapperHelper::createTilesFileLayer() {
    return implementationClass()->createTilesFileLayer();
}

QVLIndoorMapSDKCameraWrapperPtr QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom) {
    // The shorter overloads fill the missing bearing and viewing angle with 0.0 and end in the
    // four-argument version.
    return cameraWithTarget(target, zoom, 0.0, 0.0);
}

QVLIndoorMapSDKCameraWrapperPtr QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing) {
    return cameraWithTarget(target, zoom, bearing, 0.0);
}

QVLIndoorMapSDKCameraWrapperPtr QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing, double viewingAngle) {
    return implementationClass()->cameraWithTarget(target, zoom, bearing, viewingAngle);
}
