#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterAlgorithm.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerLayerServices.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"

// Turns the algorithm's clusters into map markers: after the camera comes to rest it
// decides whether a run is due, takes the previous run's markers off the map and attaches
// one map marker per cluster (its root, carrying the member count). It is also the one
// place where a marker model gets its map-marker adapter and is attached, so markers shown
// without clustering go through it too. Main thread only.
class QVLMapMarkerClusteringManager : public QVLIndoorMapSDKEventDelegate {
  public:
    // Camera-rest events closer than this to the last run they started are dropped.
    static constexpr double kMinimumSecondsBetweenIdleRuns = 0.05;

    QVLMapMarkerClusteringManager() = default;

    // The marker layer; held weakly and handed to the algorithm.
    std::shared_ptr<QVLIndoorMapMarkerLayerServices> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapMarkerLayerServices>& mapView);

    QVLMapMarkerClusterAlgorithm& algorithm() { return algorithm_; }
    const QVLMapMarkerClusterAlgorithm& algorithm() const { return algorithm_; }
    // The camera of the last run; null before the first.
    const QVLIndoorMapSDKCameraWrapperPtr& previousCamera() const { return previousCamera_; }
    // The run-loop time of the last run an idle event started; empty before the first.
    std::optional<double> lastClusteringTimestamp() const { return lastClusteringTimestamp_; }
    // The adapters the last run attached.
    const std::vector<QVLIndoorMapSDKMarkerWrapperPtr>& currentVisibleClusteredMarkers() const {
        return currentVisibleClusteredMarkers_;
    }

    void addMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) { algorithm_.addMarker(marker); }
    // Forgets the markers, taking the map marker of each off the map.
    void clearItems() { algorithm_.clearItems(); }

    // One clustering run, not throttled. Afterwards exactly this run's roots are on the map
    // with their counts; a root of the last run that is a root again at the same position
    // stays attached and only gets what changed.
    void cluster();
    // Shows one cluster: its root with the member count.
    void handleMarkerCluster(const QVLMapMarkerClusterItem& cluster);
    // Gives the marker its map-marker adapter (made when it has none), applies the marker's
    // look and attaches it to the layer's map. Null for a null marker.
    QVLIndoorMapSDKMarkerWrapperPtr handleMarkerWrapper(
        const QVLIndoorMapsMarkerWrapperPtr& marker);

    // The throttled entry: runs unless a run started within the minimum interval on the
    // main run loop's clock, or the camera differs from the last run's in its target only.
    void mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;

  private:
    // What one run reads once for all of its roots.
    struct RunContext {
        QVLIndoorMapSDKWrapperPtr map;
        // The layer's count-indicator setting (on without a layer).
        bool addCountIndicator = true;
    };
    // A root of this run: its marker, count and adapter, and where the adapter stood in the
    // last run's lists (kNotShownBefore when it was not shown).
    struct RootToShow {
        const QVLIndoorMapsMarkerWrapperPtr* marker;
        std::size_t count;
        QVLIndoorMapSDKMarkerWrapperPtr adapter;
        std::size_t previousIndex;
    };
    static constexpr std::size_t kNotShownBefore = static_cast<std::size_t>(-1);

    bool cameraChangesClustering(const QVLIndoorMapSDKCameraWrapperPtr& camera) const;
    RunContext runContext() const;
    // Fills `roots` with this run's roots and the place each one's adapter had in the last
    // run's list (`previous`), and takes the last run's other adapters off the map.
    static void takeOffPreviousMarkersThatAreNoRoots(
        const std::vector<QVLMapMarkerClusterAlgorithm::ClusterRoot>& clusters,
        const std::vector<QVLIndoorMapSDKMarkerWrapperPtr>& previous,
        std::vector<RootToShow>& roots);
    // Shows one root with its count; a root whose adapter was shown by the last run (at
    // its place in `previousPositions`), is still on the run's map and has not moved since
    // is refreshed in place instead of attached again. One that moved is attached afresh,
    // so it appears at its new place instead of gliding there.
    void showRoot(RootToShow& root, const RunContext& context,
                  const std::vector<cl::LocationCoordinate2D>& previousPositions);
    // The attach steps for a marker that is on the map already, at its position: all but
    // the attach and the position.
    void refreshShownMarker(const QVLIndoorMapsMarkerWrapperPtr& marker,
                            const QVLIndoorMapSDKMarkerWrapperPtr& adapter,
                            const RunContext& context);
    QVLIndoorMapSDKMarkerWrapperPtr attachMarker(const QVLIndoorMapsMarkerWrapperPtr& marker,
                                                 const RunContext& context);
    // The adapter's user data becomes the marker (unless it is that already).
    static void giveUserData(const QVLIndoorMapsMarkerWrapperPtr& marker,
                             const QVLIndoorMapSDKMarkerWrapperPtr& adapter);
    // Tappable, draggable, the count indicator with the icon, and the anchor.
    static void applyLook(const QVLIndoorMapsMarkerWrapperPtr& marker,
                          const QVLIndoorMapSDKMarkerWrapperPtr& adapter,
                          const RunContext& context);

    std::weak_ptr<QVLIndoorMapMarkerLayerServices> mapView_;
    QVLMapMarkerClusterAlgorithm algorithm_;
    QVLIndoorMapSDKCameraWrapperPtr previousCamera_;
    std::optional<double> lastClusteringTimestamp_;
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> currentVisibleClusteredMarkers_;
    // In step with it: the position each was shown at.
    std::vector<cl::LocationCoordinate2D> currentVisiblePositions_;
    // The working lists of the last run, empty, kept for their room: a run takes them over
    // (a run started from within a run finds none and makes its own).
    struct SpareLists {
        std::vector<RootToShow> roots;
        std::vector<QVLIndoorMapSDKMarkerWrapperPtr> markers;
        std::vector<cl::LocationCoordinate2D> positions;
    };
    SpareLists spareLists_;
};
