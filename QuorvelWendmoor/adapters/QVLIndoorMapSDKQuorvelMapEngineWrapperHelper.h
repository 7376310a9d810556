#pragma once

#include <memory>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"

// The engine backend of the adapter factory: every adapter it makes drives the Quorvel map
// engine, reached only through the engine's published interface.
class QVLIndoorMapSDKQuorvelMapEngineWrapperHelper final
    : public QVLIndoorMapSDKWrapperHelper::BackendClass {
  public:
    static constexpr const char* kClassName = "QVLIndoorMapSDKQuorvelMapEngineWrapperHelper";

    // The class object.
    static std::shared_ptr<QVLIndoorMapSDKQuorvelMapEngineWrapperHelper> shared();

    std::string className() const override { return kClassName; }

    // The engine has no key to register.
    void provideMapsAPIKey(const std::string& key) const override {}
    QVLIndoorMapSDKWrapperPtr createMapviewForQuorvelMapView(
        const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView) const override;
    QVLIndoorMapSDKMarkerWrapperPtr createMarker() const override;
    QVLIndoorMapSDKCircleWrapperPtr createCircle() const override;
    QVLIndoorMapSDKPolylineWrapperPtr createPolyline() const override;
    QVLIndoorMapSDKPolygonWrapperPtr createPolygon() const override;
    QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr createGroundOverlay() const override;
    QVLIndoorMapSDKTilesUrlLayerWrapperPtr createTilesUrlLayer() const override;
    QVLIndoorMapSDKTilesFileLayerWrapperPtr createTilesFileLayer() const override;
    QVLIndoorMapSDKCameraWrapperPtr cameraWithTarget(cl::LocationCoordinate2D target, double zoom,
                                                     double bearing,
                                                     double viewingAngle) const override;
};
