#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapView.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapViewDelegate.h"

class QVLGoogleMapsHost;
class QVLGoogleMapsOverlayWrapper;
class QVLIndoorMapCoreView;

// The map adapter over the Google Maps SDK. It owns one SDK map view, made by class name,
// forwards every adapter operation to it, and is its delegate: every SDK callback goes
// first to the host's own Google Maps delegate (when it has one) and then, as an adapter
// event, to the event delegate; only a marker tap that the event delegate answers never
// reaches the host's delegate. The background colour outside the level plans is a
// polygon around the whole world.
//
// While the SDK is absent the adapter has no map view and does nothing.
class QVLGoogleMapsMapWrapper final : public QVLIndoorMapSDKWrapper,
                                      public GMSMapViewDelegate,
                                      public std::enable_shared_from_this<QVLGoogleMapsMapWrapper> {
  public:
    // A new adapter with a new SDK map view (zero frame) whose delegate it is, and whose
    // map does not take every gesture inside it.
    static std::shared_ptr<QVLGoogleMapsMapWrapper> create();

    // The SDK map view, or null.
    const GMSMapViewPtr& googleMapsMapView() const { return googleMapsMapView_; }
    // The core view this adapter serves; held weakly, set by the factory.
    std::shared_ptr<QVLIndoorMapCoreView> quorvelMapView() const { return quorvelMapView_.lock(); }
    void setQuorvelMapView(const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView) {
        quorvelMapView_ = quorvelMapView;
    }
    // The host as the adapters read it (its Google Maps delegate, its span answers), or
    // null. The single place where the Google Maps adapters reach the host
    // (QVLGoogleMapsMapWrapper.cpp).
    std::shared_ptr<QVLGoogleMapsHost> googleMapsHost() const;
    // The host's own Google Maps delegate, read anew at every callback; null without host.
    std::shared_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate() const;
    const std::optional<std::string>& backgroundPolygonColor() const {
        return backgroundPolygonColor_;
    }
    // The background layer, or null.
    const QVLIndoorMapSDKPolygonWrapperPtr& backgroundPolygon() const { return backgroundPolygon_; }
    // Sets the SDK map view's style (the core view passes the host's).
    void setMapStyle(const GMSMapStylePtr& style);

    // --- QVLIndoorMapSDKWrapper
    float mapSupportedZoomMax() const override { return 21.0f; }
    float mapSupportedZoomMin() const override { return 1.0f; }
    bool supportsGroundOverlays() const override { return true; }
    bool supportsTileUrls() const override { return true; }
    bool supportsTileFiles() const override { return true; }
    void disableGestures() override;
    void enableGestures() override;
    // Both limits at once.
    void setMinZoomLevel(float minZoomLevel, float maxZoomLevel) override;
    void setMapPadding(cg::EdgeInsets padding) override;
    // The SDK's buildings and indoor layers together.
    void setEnableAllIndoorMapContent(bool enable) override;
    // Only Google Maps camera adapters; others are ignored.
    void animateToCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;
    // The corners of the SDK projection's visible region; (0, 0) without projection.
    cl::LocationCoordinate2D cameraProjectionNearRight() const override;
    cl::LocationCoordinate2D cameraProjectionNearLeft() const override;
    cl::LocationCoordinate2D cameraProjectionFarRight() const override;
    cl::LocationCoordinate2D cameraProjectionFarLeft() const override;
    // Without projection: the point (0, 0) and the invalid coordinate.
    cg::Point projectionPointForCoordinate(cl::LocationCoordinate2D coordinate) const override;
    cl::LocationCoordinate2D projectionCoordinateForPoint(cg::Point point) const override;
    // The SDK projection's points for one metre; 0 without projection.
    double pointsPerMeterAt(cl::LocationCoordinate2D coordinate) const override;
    // 1 / pointsPerMeterAt (infinite without projection).
    double metersPerPointAt(cl::LocationCoordinate2D coordinate) const override;
    std::shared_ptr<ui::View> mapView() const override { return googleMapsMapView_; }
    std::shared_ptr<QVLIndoorMapSDKEventDelegate> eventDelegate() const override {
        return eventDelegate_.lock();
    }
    void setEventDelegate(const std::shared_ptr<QVLIndoorMapSDKEventDelegate>& delegate) override {
        eventDelegate_ = delegate;
        noteEventDelegateChange();
    }
    // Null while the SDK map view has no camera.
    QVLIndoorMapSDKCameraWrapperPtr camera() const override;
    // Only Google Maps camera adapters; others are ignored.
    void setCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;
    // The corners of the SDK's current bounds ((0, 0) without any) where the SDK map view
    // has camera-target bounds; the stored corners otherwise.
    cl::LocationCoordinate2D cameraTargetSouthWestBounds() const override;
    void setCameraTargetSouthWestBounds(cl::LocationCoordinate2D corner) override;
    cl::LocationCoordinate2D cameraTargetNorthEastBounds() const override;
    void setCameraTargetNorthEastBounds(cl::LocationCoordinate2D corner) override;
    std::optional<std::string> backgroundLayerColor() const override {
        return backgroundPolygonColor_;
    }
    // Replaces the background polygon: none for none.
    void setBackgroundLayerColor(const std::optional<std::string>& color) override;
    // 1 to 4: the SDK's base-map types; anything else: no base map (SDK type 5), read as 0.
    std::int64_t mapViewType() const override;
    void setMapViewType(std::int64_t mapViewType) override;

    // --- GMSMapViewDelegate (QVLGoogleMapsMapWrapper+GMSMapViewDelegate.cpp)
    void mapViewWillMove(GMSMapView& mapView, bool gesture) override;
    void mapViewDidChangeCameraPosition(GMSMapView& mapView,
                                        const GMSCameraPositionPtr& position) override;
    void mapViewIdleAtCameraPosition(GMSMapView& mapView,
                                     const GMSCameraPositionPtr& position) override;
    void mapViewDidTapAtCoordinate(GMSMapView& mapView,
                                   cl::LocationCoordinate2D coordinate) override;
    void mapViewDidLongPressAtCoordinate(GMSMapView& mapView,
                                         cl::LocationCoordinate2D coordinate) override;
    // The event delegate decides when it answers marker taps; the host's delegate only
    // otherwise.
    std::optional<bool> mapViewDidTapMarker(GMSMapView& mapView,
                                            const GMSMarkerPtr& marker) override;
    void mapViewDidTapOverlay(GMSMapView& mapView, const GMSMapElementPtr& overlay) override;
    void mapViewDidTapInfoWindowOfMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) override;
    void mapViewDidLongPressInfoWindowOfMarker(GMSMapView& mapView,
                                               const GMSMarkerPtr& marker) override;
    void mapViewDidCloseInfoWindowOfMarker(GMSMapView& mapView,
                                           const GMSMarkerPtr& marker) override;
    void mapViewDidBeginDraggingMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) override;
    void mapViewDidEndDraggingMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) override;
    void mapViewDidDragMarker(GMSMapView& mapView, const GMSMarkerPtr& marker) override;
    std::shared_ptr<ui::View> mapViewMarkerInfoWindow(GMSMapView& mapView,
                                                      const GMSMarkerPtr& marker) override;
    std::shared_ptr<ui::View> mapViewMarkerInfoContents(GMSMapView& mapView,
                                                        const GMSMarkerPtr& marker) override;
    std::optional<bool> didTapMyLocationButtonForMapView(GMSMapView& mapView) override;
    void mapViewDidStartTileRendering(GMSMapView& mapView) override;
    void mapViewDidFinishTileRendering(GMSMapView& mapView) override;
    void mapViewSnapshotReady(GMSMapView& mapView) override;

  private:
    void applyCameraTargetBounds();
    std::shared_ptr<QVLIndoorMapSDKMarkerWrapper> eventMarkerFor(const GMSMarkerPtr& marker);
    std::shared_ptr<QVLIndoorMapSDKOverlayWrapper> eventOverlayFor(const GMSMapElementPtr& overlay);

    GMSMapViewPtr googleMapsMapView_;
    std::weak_ptr<QVLIndoorMapCoreView> quorvelMapView_;
    std::weak_ptr<QVLIndoorMapSDKEventDelegate> eventDelegate_;
    std::optional<std::string> backgroundPolygonColor_;
    QVLIndoorMapSDKPolygonWrapperPtr backgroundPolygon_;
    cl::LocationCoordinate2D cameraTargetSouthWestBounds_ = cl::kLocationCoordinate2DInvalid;
    cl::LocationCoordinate2D cameraTargetNorthEastBounds_ = cl::kLocationCoordinate2DInvalid;
};
