#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"

#include <cstdint>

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

    for (const auto& adapter : currentVisibleClusteredMarkers_) {
        adapter->setMapView(nullptr);
    }
    currentVisibleClusteredMarkers_.clear();
    currentVisibleClusteredMarkers_.reserve(clusters.size());
    for (const auto& clusterItem : clusters) {
        handleMarkerCluster(*clusterItem);
    }
}

void QVLMapMarkerClusteringManager::handleMarkerCluster(const QVLMapMarkerClusterItem& cluster) {
    const auto root = cluster.originalMarker();
    if (!root) {
        return;
    }
    // Sent without asking: a host marker without a count simply stores none.
    root->setClusterCount(static_cast<std::int64_t>(cluster.otherItems().count()));
    if (auto adapter = handleMarkerWrapper(root)) {
        currentVisibleClusteredMarkers_.push_back(std::move(adapter));
    }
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
    return adapter;
}
