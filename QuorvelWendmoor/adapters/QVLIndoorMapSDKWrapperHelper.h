#pragma once

#include <memory>
#include <string>

#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/rt/Class.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKImageFloorplanOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

class QVLIndoorMapCoreView;

// Run-time names the factory looks up to see which backends the process has.
inline constexpr char kQVLQuorvelMapEngineFactoryClassName[] =
    "QuorvelMapEngine.QuorvelMapEngineFactory";
// The Google Maps SDK's map view class; its presence means Google Maps is present.
inline constexpr char kQVLGoogleMapsMapViewClassName[] = "GMSMapView";
// The Google Maps backend of this library, published in the class registry under this
// name by the Google Maps adapters.
inline constexpr char kQVLGoogleMapsWrapperHelperClassName[] =
    "QVLIndoorMapSDKGoogleMapsWrapperHelper";

// The factory of every map, camera and element adapter. The map view creates adapters only
// here, so all of them come from one backend, chosen at the first call and kept until
// resetImplementationClass():
//   1. Google Maps when its map view class and backend are present, unless the engine is
//      present and kQVLUsedMapEngine is QVLUsedMapEngineQuorvelMapEngine;
//   2. otherwise the engine when its factory is present;
//   3. otherwise the call raises "NoMapEngineProvidedException", and so does every later
//      call until a backend appears (nothing is kept).
// Every creating member forwards to the chosen backend's class object.
class QVLIndoorMapSDKWrapperHelper {
  public:
    // The class methods of one backend. QVLIndoorMapSDKQuorvelMapEngineWrapperHelper and
    // QVLIndoorMapSDKGoogleMapsWrapperHelper implement them.
    class BackendClass : public rt::Class {
      public:
        virtual void provideMapsAPIKey(const std::string& key) const = 0;
        // A new map adapter whose weak `quorvelMapView` is the given view.
        virtual QVLIndoorMapSDKWrapperPtr createMapviewForQuorvelMapView(
            const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView) const = 0;
        // New elements, not yet on any map.
        virtual QVLIndoorMapSDKMarkerWrapperPtr createMarker() const = 0;
        virtual QVLIndoorMapSDKCircleWrapperPtr createCircle() const = 0;
        virtual QVLIndoorMapSDKPolylineWrapperPtr createPolyline() const = 0;
        virtual QVLIndoorMapSDKPolygonWrapperPtr createPolygon() const = 0;
        virtual QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr createGroundOverlay() const = 0;
        virtual QVLIndoorMapSDKTilesUrlLayerWrapperPtr createTilesUrlLayer() const = 0;
        virtual QVLIndoorMapSDKTilesFileLayerWrapperPtr createTilesFileLayer() const = 0;
        virtual QVLIndoorMapSDKCameraWrapperPtr cameraWithTarget(cl::LocationCoordinate2D target,
                                                                 double zoom, double bearing,
                                                                 double viewingAngle) const = 0;
    };

    QVLIndoorMapSDKWrapperHelper() = delete;

    // Forgets the chosen backend; the next call chooses again. Adapters that exist keep
    // their backend.
    static void resetImplementationClass();
    // The chosen backend, choosing it first when none is chosen. Raises
    // "NoMapEngineProvidedException" when there is no backend.
    static std::shared_ptr<BackendClass> implementationClass();

    // Google Maps registers the key with its services; the engine ignores it.
    static void provideMapsAPIKey(const std::string& key);
    static QVLIndoorMapSDKWrapperPtr createMapviewForQuorvelMapView(
        const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView);
    static QVLIndoorMapSDKMarkerWrapperPtr createMarker();
    static QVLIndoorMapSDKCircleWrapperPtr createCircle();
    static QVLIndoorMapSDKPolylineWrapperPtr createPolyline();
    static QVLIndoorMapSDKPolygonWrapperPtr createPolygon();
    static QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr createGroundOverlay();
    static QVLIndoorMapSDKTilesUrlLayerWrapperPtr createTilesUrlLayer();
    static QVLIndoorMapSDKTilesFileLayerWrapperPtr createTilesFileLayer();
    // Bearing and viewing angle 0 where not given.
    static QVLIndoorMapSDKCameraWrapperPtr cameraWithTarget(cl::LocationCoordinate2D target,
                                                            double zoom);
    static QVLIndoorMapSDKCameraWrapperPtr cameraWithTarget(cl::LocationCoordinate2D target,
                                                            double zoom, double bearing);
    static QVLIndoorMapSDKCameraWrapperPtr cameraWithTarget(cl::LocationCoordinate2D target,
                                                            double zoom, double bearing,
                                                            double viewingAngle);
};
