#pragma once

#include <memory>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"

// The Google Maps backend of the adapter factory: every adapter it makes drives the Google
// Maps SDK, reached only by class name through the class registry. Published under
// kQVLGoogleMapsWrapperHelperClassName; the factory chooses it only while the SDK's map
// view class is present too.
class QVLIndoorMapSDKGoogleMapsWrapperHelper final
    : public QVLIndoorMapSDKWrapperHelper::BackendClass {
  public:
    static constexpr const char* kClassName = kQVLGoogleMapsWrapperHelperClassName;

    // The class object.
    static std::shared_ptr<QVLIndoorMapSDKGoogleMapsWrapperHelper> shared();

    std::string className() const override { return kClassName; }

    // Registers the key with the SDK's services (nothing while the SDK is absent).
    void provideMapsAPIKey(const std::string& key) const override;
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
