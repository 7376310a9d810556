#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QuorvelMapEngine/API/QuorvelMapEngine.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

class QVLIndoorMapCoreView;
class QVLIndoorMapTilesFileLevelPlanModel;
class QVLIndoorMapTilingHost;
class QVLMapEngineOverlayWrapper;

// The map adapter over the Quorvel map engine. It owns one engine view, forwards every
// adapter operation to it, and is the engine's delegate: engine callbacks become the
// events of QVLIndoorMapSDKEventDelegate, and the engine's tile requests are answered from
// the tile-file level plan the map view shows (read through QVLIndoorMapTilingHost, which
// the event delegate implements).
//
// The engine view holds this adapter only weakly, as its delegate. When the engine's
// factory answers no view, the adapter has no engine and does nothing.
class QVLMapEngineMapWrapper final : public QVLIndoorMapSDKWrapper,
                                     public QuorvelMapEngineDelegate,
                                     public std::enable_shared_from_this<QVLMapEngineMapWrapper> {
  public:
    // A new adapter with a new engine view whose delegate it is.
    static std::shared_ptr<QVLMapEngineMapWrapper> create();

    // The engine view, or null.
    const std::shared_ptr<QuorvelMapEngine>& quorvelMapEngine() const { return quorvelMapEngine_; }
    // The core view this adapter serves; held weakly, set by the factory.
    std::shared_ptr<QVLIndoorMapCoreView> quorvelMapView() const { return quorvelMapView_.lock(); }
    void setQuorvelMapView(const std::shared_ptr<QVLIndoorMapCoreView>& quorvelMapView) {
        quorvelMapView_ = quorvelMapView;
    }
    // The last background colour string.
    const std::optional<std::string>& backgroundPolygonColor() const {
        return backgroundPolygonColor_;
    }

    // --- QVLIndoorMapSDKWrapper
    // The engine's supported zoom range.
    float mapSupportedZoomMax() const override;
    float mapSupportedZoomMin() const override;
    bool supportsGroundOverlays() const override { return true; }
    // Both follow the host's `useBetaMapTilingInQuorvelEngine`; false without a tiling host.
    bool supportsTileUrls() const override;
    bool supportsTileFiles() const override;
    // Rotation, tilt, scroll and zoom gestures, in this order.
    void disableGestures() override;
    void enableGestures() override;
    // The maximum first, then the minimum.
    void setMinZoomLevel(float minZoomLevel, float maxZoomLevel) override;
    void setMapPadding(cg::EdgeInsets) override {}
    void setEnableAllIndoorMapContent(bool) override {}
    void animateToCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;
    // Before the engine has a projection (before its first camera) the corners and the
    // coordinate of a point are the invalid coordinate, the point of a coordinate (0, 0).
    cl::LocationCoordinate2D cameraProjectionNearRight() const override;
    cl::LocationCoordinate2D cameraProjectionNearLeft() const override;
    cl::LocationCoordinate2D cameraProjectionFarRight() const override;
    cl::LocationCoordinate2D cameraProjectionFarLeft() const override;
    cg::Point projectionPointForCoordinate(cl::LocationCoordinate2D coordinate) const override;
    cl::LocationCoordinate2D projectionCoordinateForPoint(cg::Point point) const override;
    void projectionPointsForCoordinates(std::span<const cl::LocationCoordinate2D> in,
                                        std::span<cg::Point> out) const override;
    void projectionCoordinatesForPoints(std::span<const cg::Point> in,
                                        std::span<cl::LocationCoordinate2D> out) const override;
    // The engine projection's snapshot of the current camera; none before the engine has a
    // projection or when its projection gives no snapshot.
    QVLIndoorMapProjectionSnapshotPtr projectionSnapshot() const override;
    // View points per metre that the engine draws where the coordinate shows (and metres
    // per view point, its reciprocal), measured through the engine's projection; not a
    // number before the engine has a camera.
    double pointsPerMeterAt(cl::LocationCoordinate2D coordinate) const override;
    double metersPerPointAt(cl::LocationCoordinate2D coordinate) const override;
    std::shared_ptr<ui::View> mapView() const override;
    std::shared_ptr<QVLIndoorMapSDKEventDelegate> eventDelegate() const override;
    void setEventDelegate(const std::shared_ptr<QVLIndoorMapSDKEventDelegate>& delegate) override;
    // Never null: before the engine's first camera, an adapter without camera (invalid
    // target, zeros).
    QVLIndoorMapSDKCameraWrapperPtr camera() const override;
    // Only engine camera adapters; others are ignored.
    void setCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;
    cl::LocationCoordinate2D cameraTargetSouthWestBounds() const override;
    void setCameraTargetSouthWestBounds(cl::LocationCoordinate2D corner) override;
    cl::LocationCoordinate2D cameraTargetNorthEastBounds() const override;
    void setCameraTargetNorthEastBounds(cl::LocationCoordinate2D corner) override;
    std::optional<std::string> backgroundLayerColor() const override {
        return backgroundPolygonColor_;
    }
    // Stores the string and gives the engine its colour (none reads as opaque black).
    void setBackgroundLayerColor(const std::optional<std::string>& color) override;
    // The engine has no base map.
    std::int64_t mapViewType() const override { return 0; }
    void setMapViewType(std::int64_t) override {}

    // --- QuorvelMapEngineDelegate (QVLMapEngineMapWrapper+QuorvelMapEngineDelegate.cpp)
    void mapViewWillMoveFromGesture(bool fromGesture) override;
    void mapViewDidChangeCamera(const QuorvelMapEngineCameraPtr& camera) override;
    void mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& camera) override;
    void mapViewDidTapAt(cl::LocationCoordinate2D coordinate) override;
    void mapViewDidLongPressAt(cl::LocationCoordinate2D coordinate) override;
    // False when the event delegate does not handle marker taps.
    bool mapViewDidTapMarker(const std::shared_ptr<QuorvelMapMarker>& marker) override;
    // Reported also when the element is of no kind with an adapter (null then).
    void mapViewDidTapAtOverlay(const std::shared_ptr<QuorvelMapOverlay>& overlay) override;
    void mapViewDidBeginDraggingMarker(const std::shared_ptr<QuorvelMapMarker>& marker) override;
    void mapViewDidEndDraggingMarker(const std::shared_ptr<QuorvelMapMarker>& marker) override;
    void mapViewDidDragMarker(const std::shared_ptr<QuorvelMapMarker>& marker) override;
    // The tile of the shown tile-file plan, looked up on the calling thread; null when the
    // plan shown is no tile-file plan.
    gfx::ImagePtr tileForX(std::int64_t x, std::int64_t y, std::int64_t zoom) override;
    // Looks the tile of the shown tile-file plan up on a background queue and hands it to
    // `layer`. Only the shown plan's own layer is answered, and only while it stays on the
    // map with the same file: an answer for an earlier attachment or file is dropped.
    void tileRequestedForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                           const std::shared_ptr<QuorvelMapTileLayer>& layer) override;

  private:
    std::shared_ptr<QVLIndoorMapTilingHost> tilingHost() const;
    std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel> currentTilesFileLevelPlanModel() const;
    std::shared_ptr<QVLIndoorMapSDKMarkerWrapper> eventMarkerFor(
        const std::shared_ptr<QuorvelMapMarker>& marker);
    std::shared_ptr<QVLIndoorMapSDKOverlayWrapper> eventOverlayFor(
        const std::shared_ptr<QuorvelMapOverlay>& overlay);

    std::shared_ptr<QuorvelMapEngine> quorvelMapEngine_;
    std::weak_ptr<QVLIndoorMapCoreView> quorvelMapView_;
    // Read on the threads the engine asks for tiles on, written on the main thread.
    std::atomic<std::weak_ptr<QVLIndoorMapSDKEventDelegate>> eventDelegate_;
    std::optional<std::string> backgroundPolygonColor_;
};
