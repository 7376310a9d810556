#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Markers/QVLMarkerLayerLookup.h"
#include "QuorvelWendmoor/Utils/QVLMemoryPrefetch.h"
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

namespace {

bool sameCoordinate(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b) {
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

// Roots lie scattered over the heap with their markers and adapters, and showing one
// mostly waits for memory: the objects of the root this many places ahead are asked for
// early, so their loads overlap the work on the current root.
constexpr std::size_t kRootsAhead = 6;
// Where a loop reads no more of a root than its marker's adapter, the loads take longer
// than the work on one root, so that loop asks further ahead.
constexpr std::size_t kMarkersAhead = 16;
// How much of a marker or an adapter object a run reads (the library's own markers keep
// what a run reads of a root in their first lines).
constexpr std::size_t kObjectBytesRead = 320;

// An adapter's object and, before it, the count of references to it (which every copy of
// its handle changes).
[[gnu::always_inline]] inline void prefetchAdapter(const QVLIndoorMapSDKMarkerWrapper* adapter) {
    constexpr std::size_t kBytesBefore = 128;
    if (adapter != nullptr) {
        const auto address = reinterpret_cast<std::uintptr_t>(adapter) - kBytesBefore;
        QVLMemoryPrefetch::bytes(reinterpret_cast<const void*>(address),
                                 kBytesBefore + kObjectBytesRead);
    }
}

// An open-addressing table from the last run's adapters to their first place in its list:
// a run looks up every root's adapter in it, and a table of nodes would cost an allocation
// per adapter and a pointer chase per lookup.
class AdapterPlaces {
  public:
    explicit AdapterPlaces(const std::vector<QVLIndoorMapSDKMarkerWrapperPtr>& adapters)
        : mask_(std::bit_ceil(2 * adapters.size() + 1) - 1), slots_(mask_ + 1) {
        for (std::size_t i = 0; i < adapters.size(); ++i) {
            Slot& slot = slots_[slotOf(adapters[i].get())];
            if (slot.adapter == nullptr) {
                slot = {adapters[i].get(), i};
            }
        }
    }

    // The first place of the adapter in the list, or `missing`.
    std::size_t placeOf(const QVLIndoorMapSDKMarkerWrapper* adapter, std::size_t missing) const {
        const Slot& slot = slots_[slotOf(adapter)];
        return slot.adapter != nullptr ? slot.place : missing;
    }

  private:
    struct Slot {
        const QVLIndoorMapSDKMarkerWrapper* adapter = nullptr;
        std::size_t place = 0;
    };

    // The slot holding the adapter, or the empty one where it would go (the table is never
    // more than half full).
    std::size_t slotOf(const QVLIndoorMapSDKMarkerWrapper* adapter) const {
        // Heap addresses differ in their middle bits; the multiplication spreads them.
        auto hash = static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(adapter) >> 4) * 0x9E3779B97F4A7C15ull >> 20);
        for (;; ++hash) {
            const Slot& slot = slots_[hash & mask_];
            if (slot.adapter == adapter || slot.adapter == nullptr) {
                return hash & mask_;
            }
        }
    }

    std::size_t mask_;
    std::vector<Slot> slots_;
};

}  // namespace

void QVLMapMarkerClusteringManager::cluster() {
    const RunContext context = runContext();
    previousCamera_ = context.map ? context.map->camera() : nullptr;
    const float zoom = previousCamera_ ? static_cast<float>(previousCamera_->zoom()) : 0.0f;
    // Only each root and its count reach the map, so the run does not build member sets.
    auto clusters = algorithm_.clusterRootsForZoom(zoom);

    // Roots of the last run that are roots again stay on the map: taking them off and
    // attaching them again would only make the map rebuild them. Every other marker of
    // the last run leaves the map before any root is shown.
    SpareLists lists = std::exchange(spareLists_, {});
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> previous =
        std::exchange(currentVisibleClusteredMarkers_, std::move(lists.markers));
    std::vector<cl::LocationCoordinate2D> previousPositions =
        std::exchange(currentVisiblePositions_, std::move(lists.positions));
    std::vector<RootToShow> roots = std::move(lists.roots);
    takeOffPreviousMarkersThatAreNoRoots(clusters, previous, roots);
    currentVisibleClusteredMarkers_.reserve(roots.size());
    currentVisiblePositions_.reserve(roots.size());
    // Every root asks for its layer through the map: found once for the run.
    const QVLMarkerLayerLookup::RunScope layerLookup(context.map);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        // The adapter's lines first, then (once they are near) what the adapter's
        // backend element keeps of its properties, found through the adapter.
        if (i + 2 * kRootsAhead < roots.size()) {
            prefetchAdapter(roots[i + 2 * kRootsAhead].adapter.get());
        }
        if (i + kRootsAhead < roots.size()) {
            QVLMemoryPrefetch::bytes(roots[i + kRootsAhead].marker->get(), kObjectBytesRead);
            if (const auto& adapter = roots[i + kRootsAhead].adapter) {
                adapter->prefetchProperties();
            }
        }
        RootToShow& root = roots[i];
        showRoot(root, context, previousPositions);
        // What the run holds of the root is let go now, while its lines are near: at the
        // end of the run each would be a wait for memory.
        if (root.previousIndex != kNotShownBefore) {
            previous[root.previousIndex].reset();
        }
        root.adapter.reset();
        clusters[i].marker.reset();
    }
    roots.clear();
    previous.clear();
    previousPositions.clear();
    spareLists_ = {std::move(roots), std::move(previous), std::move(previousPositions)};
}

void QVLMapMarkerClusteringManager::takeOffPreviousMarkersThatAreNoRoots(
    const std::vector<QVLMapMarkerClusterAlgorithm::ClusterRoot>& clusters,
    const std::vector<QVLIndoorMapSDKMarkerWrapperPtr>& previous, std::vector<RootToShow>& roots) {
    roots.clear();
    roots.reserve(clusters.size());
    // After camera rest the roots mostly come back in the order the last run showed them:
    // while each root's adapter is the one the last run showed at its place, nothing needs
    // looking up.
    bool inStep = clusters.size() == previous.size();
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (i + kMarkersAhead < clusters.size()) {
            QVLMemoryPrefetch::bytes(clusters[i + kMarkersAhead].marker.get(), kObjectBytesRead);
        }
        // Taking the root's adapter counts a reference in it; while in step, that is the
        // adapter the last run showed at this place.
        if (inStep && i + kMarkersAhead / 2 < previous.size()) {
            prefetchAdapter(previous[i + kMarkersAhead / 2].get());
        }
        const auto& cluster = clusters[i];
        RootToShow root{&cluster.marker, cluster.count, cluster.marker->mapImplementationMarker(),
                        kNotShownBefore};
        if (inStep && root.adapter && previous[i] == root.adapter) {
            root.previousIndex = i;
        } else {
            inStep = false;
        }
        roots.push_back(std::move(root));
    }
    if (inStep) {
        return;
    }
    // The last run's adapters are found by address; an adapter listed twice shares the
    // entry of its first place.
    const AdapterPlaces places(previous);
    std::vector<std::uint8_t> rootAgain(previous.size(), 0);
    for (auto& root : roots) {
        root.previousIndex =
            root.adapter ? places.placeOf(root.adapter.get(), kNotShownBefore) : kNotShownBefore;
        if (root.previousIndex != kNotShownBefore) {
            rootAgain[root.previousIndex] = 1;
        }
    }
    for (std::size_t i = 0; i < previous.size(); ++i) {
        if (!rootAgain[places.placeOf(previous[i].get(), i)]) {
            previous[i]->setMapView(nullptr);
        }
    }
}

void QVLMapMarkerClusteringManager::handleMarkerCluster(const QVLMapMarkerClusterItem& cluster) {
    const auto marker = cluster.originalMarker();
    if (!marker) {
        return;
    }
    RootToShow root{&marker, cluster.otherItems().count(), nullptr, kNotShownBefore};
    showRoot(root, runContext(), {});
}

void QVLMapMarkerClusteringManager::showRoot(
    RootToShow& root, const RunContext& context,
    const std::vector<cl::LocationCoordinate2D>& previousPositions) {
    const QVLIndoorMapsMarkerWrapperPtr& marker = *root.marker;
    // Sent without asking: a host marker without a count simply stores none.
    marker->setClusterCount(static_cast<std::int64_t>(root.count));
    QVLIndoorMapSDKMarkerWrapperPtr adapter;
    const bool stillShown = root.previousIndex != kNotShownBefore && context.map &&
                            root.adapter->mapView() == context.map;
    if (stillShown &&
        !sameCoordinate(marker->markerPosition(), previousPositions[root.previousIndex])) {
        // On the map a new position is a move the map may animate; a root appears at its
        // new place, so it is attached afresh, its position set before the map.
        root.adapter->setMapView(nullptr);
        adapter = attachMarker(marker, context);
    } else if (stillShown) {
        adapter = std::move(root.adapter);
        refreshShownMarker(marker, adapter, context);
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
    const RunContext& context) {
    adapter->setZIndex(kQVLWendmoorZIndexMapMarkers);
    giveUserData(marker, adapter);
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
    giveUserData(marker, adapter);
    adapter->setPosition(marker->markerPosition());
    adapter->setMapView(context.map);
    applyLook(marker, adapter, context);
    return adapter;
}

void QVLMapMarkerClusteringManager::giveUserData(const QVLIndoorMapsMarkerWrapperPtr& marker,
                                                 const QVLIndoorMapSDKMarkerWrapperPtr& adapter) {
    // An adapter that carries the marker already keeps it: a new payload would cost an
    // allocation and reference counts for every root of every run.
    if (!adapter->userDataSatisfies([&marker](const std::any& userData) {
            return QVLIndoorMapsMarkerUserData::holdsMarker(userData, marker);
        })) {
        adapter->setUserData(QVLIndoorMapsMarkerUserData::userDataForMarker(marker));
    }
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
