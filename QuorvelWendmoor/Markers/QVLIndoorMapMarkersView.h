#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerLayerServices.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMapMarkerDataSource.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

class QVLMapMarkerClusteringManager;
class QVLIndoorMapMarkerInfoBottomViewType;
namespace ui {
class LayoutConstraint;
}

// The marker layer of the internal map-view chain: keeps the markers of the displayed
// level (asked from the host's data source on every reload), the permanent markers the
// host adds across levels, selection and visibility, answers marker taps and shows the
// markers through the clustering manager, clustered or one by one.
class QVLIndoorMapMarkersView : public QVLIndoorMapCoreView,
                                public QVLIndoorMapMarkerLayerServices {
  public:
    QVLIndoorMapMarkersView();
    ~QVLIndoorMapMarkersView() override;

    using QVLIndoorMapCoreView::initialise;
    void initialise(const cg::Rect& frame,
                    const std::shared_ptr<QVLWendmoorSettings>& parentView) override;
    void teardown() override;

    // --- host settings
    std::shared_ptr<QVLIndoorMapsMapMarkerDataSource> mapMarkerDataSource() const {
        return mapMarkerDataSource_.lock();
    }
    void setMapMarkerDataSource(const std::shared_ptr<QVLIndoorMapsMapMarkerDataSource>& d) {
        mapMarkerDataSource_ = d;
    }
    // Group key -> markers of the displayed level; the reserved key
    // kQVLWendmoorPermanentMarkers holds the permanent markers.
    const QVLIndoorMapMarkerGroups& unclusteredMarkerWrapperModelsForCurrentLevel() const {
        return markerGroups_;
    }
    bool enableMarkerClustering() const { return enableMarkerClustering_; }
    void setEnableMarkerClustering(bool enable) { enableMarkerClustering_ = enable; }
    const std::shared_ptr<QVLMapMarkerClusteringManager>& clusterManager() const {
        return clusterManager_;
    }

    // --- permanent markers
    void addPermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker);
    void removePermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker);
    void removeAllPermanentMarkers();

    // --- reload, visibility, selection
    // When the view is ready: reload from the data source and show.
    void updateMarkersForCurrentLevel();
    // When the view is ready: show the markers held, without reloading.
    void updateClusteringForMarkersForCurrentLevel() override;
    void hideAllMarkersOnCurrentLevelExcept(const QVLIndoorMapsMarkerWrapperPtr& marker);
    void setAllMarkersVisibleForCurrentLevel();
    // Selects the marker (unless it is not selectable) and deselects every other; null
    // deselects all. The data source hears of every change.
    void selectMarkerAtCurrentLevel(const QVLIndoorMapsMarkerWrapperPtr& marker);
    // Whether a marker is shown; the navigation layer hides markers during navigation.
    virtual bool markerIsVisible(const QVLIndoorMapsMarkerWrapper& marker) const;

    // --- map events and chain overrides
    void mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;
    std::optional<bool> mapViewDidTapMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    // Writes a dragged marker's new position into its model before the host hears of it.
    void mapViewDidEndDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    // Jumps the camera onto the marker (shown or not) and runs the tap rule on it; a marker
    // that never got a map marker skips the tap rule.
    void centerMapAroundMarker(const QVLIndoorMapsMarkerWrapperPtr& marker);
    void updateClusterManagerMapViewAndCluster();
    void createNewLevelSwitcher() override;
    void didMoveToWindow() override;
    void setLevelPlanWithLevelPlanChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
        std::function<void()> completion) override;

    // --- the info sheet at the bottom of the map
    // The sheet installed (a view that answers QVLIndoorMapMarkerInfoBottomViewType), or null.
    const std::shared_ptr<ui::View>& markerInfoBottomView() const { return markerInfoBottomView_; }
    // Installs a sheet of |height| points below the visible area, hidden. A null view is
    // ignored; the previous sheet leaves the layer.
    void addMarkerDetailBottomView(const std::shared_ptr<ui::View>& view, double height);
    // Slides the sheet in or out over 0.5 s (the host's animation block runs inside the
    // animation); does nothing without the outside platform.
    virtual void toggleMarkerInfoBottomView(bool show);
    // The sheet was tapped: the host delegate hears of it.
    void markerInfoBottomViewTapped();

    // --- what markers and clustering read from the layer
    std::shared_ptr<QVLIndoorMapsMapMarkerDataSource> markerLayerDataSource() const override {
        return mapMarkerDataSource();
    }
    QVLIndoorMapSDKWrapperPtr markerLayerMapViewWrapper() const override {
        return mapViewWrapper();
    }
    float markerLayerMaxZoomLevel() const override { return maxZoomLevel(); }
    float markerLayerClusteringMinimumOverlappingRatio() const override;
    bool markerLayerAddMarkerClusterCountIndicator() const override;
    std::int64_t markerLayerCurrentLevelNumber() const override { return currentLevelNumber(); }

  protected:
    // The layer pass over the markers held: permanent ones one by one, the others
    // clustered or one by one.
    void updateMarkersForCurrentLevelFromUnclusteredMarkerWrapperDictionary();
    void updateMarkersForCurrentLevelAndReloadDataSource();

  private:
    std::vector<QVLIndoorMapsMarkerWrapperPtr>* permanentMarkers();
    std::vector<QVLIndoorMapsMarkerWrapperPtr>& permanentMarkersCreatingList();
    std::vector<QVLIndoorMapsMarkerWrapperPtr> allMarkers() const;
    std::shared_ptr<QVLIndoorMapMarkerLayerServices> sharedServices();
    bool clusteringEnabledForHost() const;
    void letGoOfMarkers();
    static void detachMarker(const QVLIndoorMapsMarkerWrapper& marker);
    static void letGoOfMarker(QVLIndoorMapsMarkerWrapper& marker);
    // The tap rule for a tap on a marker model: whether the tap is handled (so the map does
    // not centre on it); a data source that lets the map centre pauses the camera automation.
    bool markerTapIsHandled(const QVLIndoorMapsMarkerWrapperPtr& model);

    std::weak_ptr<QVLIndoorMapsMapMarkerDataSource> mapMarkerDataSource_;
    QVLIndoorMapMarkerGroups markerGroups_;
    bool enableMarkerClustering_ = true;
    std::shared_ptr<QVLMapMarkerClusteringManager> clusterManager_;
    std::shared_ptr<ui::View> markerInfoBottomView_;
    std::weak_ptr<ui::LayoutConstraint> markerInfoBottomViewBottomConstraint_;
    double markerInfoBottomViewHeight_ = 0.0;
};
