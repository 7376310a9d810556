#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"

#include <cstdint>
#include <unordered_set>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"

void QVLMapMarkerClusteringManager::setMapView(
    const std::shared_ptr<QVLIndoorMapMarkerLayerServices>& mapView) {
    mapView_ = mapView;
    algorithm_.setMapView(mapView);
}

void QVLMapMarkerClusteringManager::mapViewIdleAtCamera(
    const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    // The run loop's clock is monotonic (virtual in tests): setting the wall clock back
    // must not hold runs back until it catches up.
    const double now = dispatch::RunLoop::main().now();
    if (lastClusteringTimestamp_ &&
        now - *lastClusteringTimestamp_ < kMinimumSecondsBetweenIdleRuns) {
        return;
    }
    if (!cameraChangesClustering(camera)) {
        return;
    }
    lastClusteringTimestamp_ = now;
    cluster();
}

bool QVLMapMarkerClusteringManager::cameraChangesClustering(
    const QVLIndoorMapSDKCameraWrapperPtr& camera) const {
    if (!previousCamera_ || !camera) {
        return true;
    }
    // A pure pan keeps every icon's size on screen, so the clusters stay.
    return previousCamera_->zoom() != camera->zoom() ||
           previousCamera_->bearing() != camera->bearing() ||
           previousCamera_->viewingAngle() != camera->viewingAngle();
}

void QVLMapMarkerClusteringManager::cluster() {
    const auto layer = mapView();
    const auto mapWrapper = layer ? layer->markerLayerMapViewWrapper() : nullptr;
    previousCamera_ = mapWrapper ? mapWrapper->camera() : nullptr;
    const float zoom = previousCamera_ ? static_cast<float>(previousCamera_->zoom()) : 0.0f;
    const auto clusters = algorithm_.clustersForZoom(zoom);

    // Roots of the last run that are roots again stay on the map: taking them off and
    // attaching them again would only make the map rebuild them. Every other marker of
    // the last run leaves the map before any root is shown.
    std::unordered_map<const QVLIndoorMapSDKMarkerWrapper*, cl::LocationCoordinate2D> staying;
    staying.reserve(currentVisibleClusteredMarkers_.size());
    for (std::size_t i = 0; i < currentVisibleClusteredMarkers_.size(); ++i) {
        staying.emplace(currentVisibleClusteredMarkers_[i].get(), currentVisiblePositions_[i]);
    }
    std::unordered_set<const QVLIndoorMapSDKMarkerWrapper*> rootAdapters;
    rootAdapters.reserve(clusters.size());
    for (const auto& clusterItem : clusters) {
        const auto& rootItem = clusterItem->rootItem();
        const auto* root = rootItem ? rootItem->marker().get() : nullptr;
        if (const auto adapter = root ? root->mapImplementationMarker() : nullptr) {
            rootAdapters.insert(adapter.get());
        }
    }
    for (const auto& adapter : currentVisibleClusteredMarkers_) {
        if (!rootAdapters.contains(adapter.get())) {
            staying.erase(adapter.get());
            adapter->setMapView(nullptr);
        }
    }
    currentVisibleClusteredMarkers_.clear();
    currentVisiblePositions_.clear();
    currentVisibleClusteredMarkers_.reserve(clusters.size());
    currentVisiblePositions_.reserve(clusters.size());
    for (const auto& clusterItem : clusters) {
        showCluster(*clusterItem, mapWrapper, staying);
    }
}

void QVLMapMarkerClusteringManager::handleMarkerCluster(const QVLMapMarkerClusterItem& cluster) {
    const auto layer = mapView();
    showCluster(cluster, layer ? layer->markerLayerMapViewWrapper() : nullptr, {});
}

void QVLMapMarkerClusteringManager::showCluster(
    const QVLMapMarkerClusterItem& cluster, const QVLIndoorMapSDKWrapperPtr& map,
    const std::unordered_map<const QVLIndoorMapSDKMarkerWrapper*, cl::LocationCoordinate2D>&
        staying) {
    const auto root = cluster.originalMarker();
    if (!root) {
        return;
    }
    // Sent without asking: a host marker without a count simply stores none.
    root->setClusterCount(static_cast<std::int64_t>(cluster.otherItems().count()));
    QVLIndoorMapSDKMarkerWrapperPtr adapter = root->mapImplementationMarker();
    const auto stayed = adapter ? staying.find(adapter.get()) : staying.end();
    if (stayed != staying.end() && map && adapter->mapView() == map) {
        refreshShownMarker(root, adapter, stayed->second);
    } else {
        adapter = handleMarkerWrapper(root);
    }
    if (adapter) {
        currentVisibleClusteredMarkers_.push_back(std::move(adapter));
        currentVisiblePositions_.push_back(root->markerPosition());
    }
}

void QVLMapMarkerClusteringManager::refreshShownMarker(
    const QVLIndoorMapsMarkerWrapperPtr& marker, const QVLIndoorMapSDKMarkerWrapperPtr& adapter,
    cl::LocationCoordinate2D shownPosition) {
    adapter->setZIndex(kQVLWendmoorZIndexMapMarkers);
    adapter->setUserData(QVLIndoorMapsMarkerUserData::userDataForMarker(marker));
    // On the map a new position is a move; the same one is no news.
    const cl::LocationCoordinate2D position = marker->markerPosition();
    if (position.latitude != shownPosition.latitude ||
        position.longitude != shownPosition.longitude) {
        adapter->setPosition(position);
    }
    applyLook(marker, adapter);
}

QVLIndoorMapSDKMarkerWrapperPtr QVLMapMarkerClusteringManager::handleMarkerWrapper(
    const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (!marker) {
        return nullptr;
    }
    auto adapter = marker->mapImplementationMarker();
    if (!adapter) {
        adapter = QVLIndoorMapSDKWrapperHelper::createMarker();
        if (!adapter) {
            return nullptr;
        }
        marker->setMapImplementationMarker(adapter);
    }
    adapter->setZIndex(kQVLWendmoorZIndexMapMarkers);
    adapter->setUserData(QVLIndoorMapsMarkerUserData::userDataForMarker(marker));
    adapter->setPosition(marker->markerPosition());
    const auto layer = mapView();
    adapter->setMapView(layer ? layer->markerLayerMapViewWrapper() : nullptr);
    applyLook(marker, adapter);
    return adapter;
}

void QVLMapMarkerClusteringManager::applyLook(const QVLIndoorMapsMarkerWrapperPtr& marker,
                                              const QVLIndoorMapSDKMarkerWrapperPtr& adapter) {
    const auto layer = mapView();
    if (marker->respondsToMarkerIsTappable()) {
        adapter->setTappable(marker->markerIsTappable());
    }
    if (marker->respondsToMarkerIsDraggable()) {
        adapter->setDraggable(marker->markerIsDraggable());
    }
    if (marker->respondsToSetImageForMarker()) {
        if (marker->respondsToSetAddMarkerClusterCountIndicator()) {
            marker->setAddMarkerClusterCountIndicator(
                layer ? layer->markerLayerAddMarkerClusterCountIndicator() : true);
        }
        marker->setImageForMarker(adapter);
    }
    if (marker->respondsToMarkerAnchor()) {
        adapter->setGroundAnchor(marker->markerAnchor());
    }
}
