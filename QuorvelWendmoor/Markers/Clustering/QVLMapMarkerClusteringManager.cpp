#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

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

QVLMapMarkerClusteringManager::RunContext QVLMapMarkerClusteringManager::runContext() const {
    const auto layer = mapView();
    if (!layer) {
        return {};
    }
    return {layer->markerLayerMapViewWrapper(), layer->markerLayerAddMarkerClusterCountIndicator()};
}

void QVLMapMarkerClusteringManager::cluster() {
    const RunContext context = runContext();
    previousCamera_ = context.map ? context.map->camera() : nullptr;
    const float zoom = previousCamera_ ? static_cast<float>(previousCamera_->zoom()) : 0.0f;
    // Only each root and its count reach the map, so the run does not build member sets.
    const auto clusters = algorithm_.clusterRootsForZoom(zoom);

    // Roots of the last run that are roots again stay on the map: taking them off and
    // attaching them again would only make the map rebuild them. Every other marker of
    // the last run leaves the map before any root is shown. The last run's adapters are
    // found by address; an adapter listed twice shares the entry of its first place.
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> previous;
    std::vector<cl::LocationCoordinate2D> previousPositions;
    previous.swap(currentVisibleClusteredMarkers_);
    previousPositions.swap(currentVisiblePositions_);
    std::unordered_map<const QVLIndoorMapSDKMarkerWrapper*, std::size_t> firstPlaceOf;
    firstPlaceOf.reserve(previous.size());
    std::vector<std::size_t> firstPlace(previous.size());
    for (std::size_t i = 0; i < previous.size(); ++i) {
        firstPlace[i] = firstPlaceOf.try_emplace(previous[i].get(), i).first->second;
    }
    std::vector<std::uint8_t> rootAgain(previous.size(), 0);
    std::vector<RootToShow> roots;
    roots.reserve(clusters.size());
    for (const auto& cluster : clusters) {
        RootToShow root{&cluster.marker, cluster.count, cluster.marker->mapImplementationMarker(),
                        kNotShownBefore};
        if (root.adapter) {
            if (const auto found = firstPlaceOf.find(root.adapter.get());
                found != firstPlaceOf.end()) {
                root.previousIndex = found->second;
                rootAgain[found->second] = 1;
            }
        }
        roots.push_back(std::move(root));
    }
    for (std::size_t i = 0; i < previous.size(); ++i) {
        if (!rootAgain[firstPlace[i]]) {
            previous[i]->setMapView(nullptr);
        }
    }
    currentVisibleClusteredMarkers_.reserve(roots.size());
    currentVisiblePositions_.reserve(roots.size());
    for (const RootToShow& root : roots) {
        showRoot(root, context, previousPositions);
    }
}

void QVLMapMarkerClusteringManager::handleMarkerCluster(const QVLMapMarkerClusterItem& cluster) {
    const auto marker = cluster.originalMarker();
    if (!marker) {
        return;
    }
    showRoot({&marker, cluster.otherItems().count(), nullptr, kNotShownBefore}, runContext(), {});
}

void QVLMapMarkerClusteringManager::showRoot(
    const RootToShow& root, const RunContext& context,
    const std::vector<cl::LocationCoordinate2D>& previousPositions) {
    const QVLIndoorMapsMarkerWrapperPtr& marker = *root.marker;
    // Sent without asking: a host marker without a count simply stores none.
    marker->setClusterCount(static_cast<std::int64_t>(root.count));
    QVLIndoorMapSDKMarkerWrapperPtr adapter;
    if (root.previousIndex != kNotShownBefore && context.map &&
        root.adapter->mapView() == context.map) {
        adapter = root.adapter;
        refreshShownMarker(marker, adapter, previousPositions[root.previousIndex], context);
    } else {
        adapter = attachMarker(marker, context);
    }
    if (adapter) {
        currentVisibleClusteredMarkers_.push_back(std::move(adapter));
        currentVisiblePositions_.push_back(marker->markerPosition());
    }
}

void QVLMapMarkerClusteringManager::refreshShownMarker(
    const QVLIndoorMapsMarkerWrapperPtr& marker, const QVLIndoorMapSDKMarkerWrapperPtr& adapter,
    cl::LocationCoordinate2D shownPosition, const RunContext& context) {
    adapter->setZIndex(kQVLWendmoorZIndexMapMarkers);
    adapter->setUserData(QVLIndoorMapsMarkerUserData::userDataForMarker(marker));
    // On the map a new position is a move; the same one is no news.
    const cl::LocationCoordinate2D position = marker->markerPosition();
    if (position.latitude != shownPosition.latitude ||
        position.longitude != shownPosition.longitude) {
        adapter->setPosition(position);
    }
    applyLook(marker, adapter, context);
}

QVLIndoorMapSDKMarkerWrapperPtr QVLMapMarkerClusteringManager::handleMarkerWrapper(
    const QVLIndoorMapsMarkerWrapperPtr& marker) {
    return attachMarker(marker, runContext());
}

QVLIndoorMapSDKMarkerWrapperPtr QVLMapMarkerClusteringManager::attachMarker(
    const QVLIndoorMapsMarkerWrapperPtr& marker, const RunContext& context) {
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
    adapter->setMapView(context.map);
    applyLook(marker, adapter, context);
    return adapter;
}

void QVLMapMarkerClusteringManager::applyLook(const QVLIndoorMapsMarkerWrapperPtr& marker,
                                              const QVLIndoorMapSDKMarkerWrapperPtr& adapter,
                                              const RunContext& context) {
    if (marker->respondsToMarkerIsTappable()) {
        adapter->setTappable(marker->markerIsTappable());
    }
    if (marker->respondsToMarkerIsDraggable()) {
        adapter->setDraggable(marker->markerIsDraggable());
    }
    if (marker->respondsToSetImageForMarker()) {
        if (marker->respondsToSetAddMarkerClusterCountIndicator()) {
            marker->setAddMarkerClusterCountIndicator(context.addCountIndicator);
        }
        marker->setImageForMarker(adapter);
    }
    if (marker->respondsToMarkerAnchor()) {
        adapter->setGroundAnchor(marker->markerAnchor());
    }
}
