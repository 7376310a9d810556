/*
 * Stores the markers of a clustering run in parallel per-item arrays indexed by storage place, and
 * feeds them to QVLClusterPass. addMarker appends to every array, inserts the item into the quad
 * tree and marks the layout stale. The next sortClusterItemsByPriority first renumbers all arrays,
 * the tree and the identities into the tree's leaf order and rebuilds the point grid, then
 * reorders clusterItems_ by priority. clustersForZoom and clusterRootsForZoom run one pass over
 * these arrays, and clearItems empties them for the next run. The static helpers hold the pass's
 * geometry so that other code can reproduce its results.
 */
#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "QuorvelWendmoor/Markers/Clustering/QVLClusterCornerProjection.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPass.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPassBuffers.h"

// --- markers of a run -------------------------------------------------------------------

void QVLMapMarkerClusterAlgorithm::addMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    // A null item comes back when no item can be made from the marker, and nothing is stored for
    // it.
    auto item = QVLClusterQuadItem::initWithMarker(marker);
    if (!item) {
        return;
    }
    // The index is taken before any push, so every parallel array receives this item at the same
    // place.
    const auto index = static_cast<std::uint32_t>(addedItems_.size());
    item->setIndexInAlgorithm(index);
    // Items of equal hash are one item for the pass (its sets and maps go by the hash).
    auto identity = identityByHash_.try_emplace(item->hash(),
                                                static_cast<std::uint32_t>(identityByHash_.size()));
    // try_emplace keeps the existing number for a repeated hash, and a new hash gets the map's
    // size before insertion: hashes 7, 9, 7 get identities 0, 1, 0.
    identityOfAddedItem_.push_back(identity.first->second);
    pointOfAddedItem_.push_back(item->point());
    coordinateOfAddedItem_.push_back(item->coordinate());
    markerAtPlace_.push_back(item->marker().get());
    markersInAddedOrder_.push_back({item->marker().get(), index});
    addedItems_.push_back(item);
    clusterItems_.push_back(item);
    addedIndexOfClusterItem_.push_back(index);
    quadTree_.add(item);
    // This makes the next sort lay the arrays out again before the pass reads them.
    layoutStale_ = true;
}

void QVLMapMarkerClusterAlgorithm::layOutInLeafOrder() {
    // Nothing was added since the last layout, so storage is already in leaf order.
    if (!layoutStale_) {
        return;
    }
    layoutStale_ = false;
    const std::size_t count = addedItems_.size();
    constexpr std::uint32_t kUnplaced = 0xFFFFFFFFu;
    std::vector<std::uint32_t> leafOrder;
    leafOrder.reserve(count);
    // A search over the whole world lists the tree's places leaf by leaf. Places at or beyond
    // count, and places already numbered, are skipped, so each place keeps only its first
    // position.
    quadTree_.appendIndexesInBounds(QVLClusterQuadBounds::world(), leafOrder);
    std::vector<std::uint32_t> newIndexOf(count, kUnplaced);
    std::uint32_t next = 0;
    for (std::uint32_t index : leafOrder) {
        if (index < count && newIndexOf[index] == kUnplaced) {
            newIndexOf[index] = next++;
        }
    }
    // inTree counts the places the tree answered; only those go into the grid below. Example:
    // count 4 and leaf order {2, 0, 3} give {1, unplaced, 0, 2}, and the loop below gives place 1
    // the number 3.
    const std::uint32_t inTree = next;
    // Items the tree refused (points outside the world) keep their order after the rest.
    for (std::uint32_t& newIndex : newIndexOf) {
        if (newIndex == kUnplaced) {
            newIndex = next++;
        }
    }

    std::vector<QVLClusterQuadItemPtr> items(count);
    std::vector<std::uint32_t> identities(count);
    std::vector<mk::MapPoint> points(count);
    std::vector<cl::LocationCoordinate2D> coordinates(count);
    std::vector<const QVLIndoorMapsMarkerWrapper*> markers(count);
    // newIndexOf is a permutation of 0..count-1, so each array is scattered into its new place
    // exactly once.
    for (std::size_t i = 0; i < count; ++i) {
        items[newIndexOf[i]] = std::move(addedItems_[i]);
        identities[newIndexOf[i]] = identityOfAddedItem_[i];
        points[newIndexOf[i]] = pointOfAddedItem_[i];
        coordinates[newIndexOf[i]] = coordinateOfAddedItem_[i];
        markers[newIndexOf[i]] = markerAtPlace_[i];
    }
    // Identities are renumbered by first appearance in the new storage order. Example: stored
    // identities {1, 0, 1} become {0, 1, 0}.
    std::vector<std::uint32_t> newIdentityOf(identityByHash_.size(), kUnplaced);
    std::uint32_t nextIdentity = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The item's indexInAlgorithm must equal its place, because the tree and the pass answer
        // places.
        items[i]->setIndexInAlgorithm(static_cast<std::uint32_t>(i));
        std::uint32_t& identity = newIdentityOf[identities[i]];
        if (identity == kUnplaced) {
            identity = nextIdentity++;
        }
        identities[i] = identity;
    }
    // The hash map follows the new numbers, so a marker added later with a known hash joins the
    // same class.
    for (auto& entry : identityByHash_) {
        entry.second = newIdentityOf[entry.second];
    }
    // clusterItems_ is left alone, so the priority order holds; only its record of places in
    // addedItems_ is translated.
    for (std::uint32_t& index : addedIndexOfClusterItem_) {
        index = newIndexOf[index];
    }
    for (AddedMarker& added : markersInAddedOrder_) {
        added.index = newIndexOf[added.index];
    }
    // The tree must answer the same new places as the arrays, or its searches would point at other
    // items.
    quadTree_.renumberIndexes(newIndexOf);
    addedItems_ = std::move(items);
    identityOfAddedItem_ = std::move(identities);
    pointOfAddedItem_ = std::move(points);
    coordinateOfAddedItem_ = std::move(coordinates);
    markerAtPlace_ = std::move(markers);
    // With the items in leaf order the tree answers every search in ascending place, which
    // is the grid's order.
    grid_.build(std::span<const mk::MapPoint>(pointOfAddedItem_).first(inTree));
}

namespace {

// Empties the array; with `release` its memory goes back as well.
template <class Container>
void emptyArray(Container& container, bool release) {
    // Swapping with an empty container gives the memory back, while clear keeps the capacity.
    if (release) {
        Container().swap(container);
    } else {
        container.clear();
    }
}

}  // namespace

void QVLMapMarkerClusterAlgorithm::clearItems() {
    // The arrays keep their memory for the next run, which usually has about as many
    // markers. Memory kept from a much larger run (a level with far more markers shown
    // before) is given back instead of being held for good.
    const bool release = keptItemCapacity() > kKeptCapacityFactor * addedItems_.size();
    quadTree_.clear();
    emptyArray(clusterItems_, release);
    emptyArray(addedIndexOfClusterItem_, release);
    emptyArray(addedItems_, release);
    emptyArray(identityOfAddedItem_, release);
    emptyArray(pointOfAddedItem_, release);
    emptyArray(coordinateOfAddedItem_, release);
    emptyArray(markerAtPlace_, release);
    emptyArray(markersInAddedOrder_, release);
    emptyArray(identityByHash_, release);
    // A release also drops the grid, the lent pass buffers and the sort's arrays, so
    // keptItemCapacity starts from nothing.
    if (release) {
        grid_ = QVLClusterPointGrid();
        spareBuffers_.reset();
        prioritySort_.release();
    } else {
        grid_.clear();
    }
    // Nothing is stored now, so there is nothing to lay out.
    layoutStale_ = false;
}

void QVLMapMarkerClusterAlgorithm::sortClusterItemsByPriority() {
    auto layer = mapView();
    // Without a layer, a data source or a comparator, the sort falls back to the null comparator.
    auto dataSource = layer ? layer->markerLayerDataSource() : nullptr;
    if (dataSource && dataSource->respondsToMarkerClusteringComparator()) {
        if (auto comparator = dataSource->markerClusteringComparator()) {
            sortClusterItemsByPriority(comparator);
            return;
        }
    }
    sortClusterItemsByPriority(nullptr);
}

void QVLMapMarkerClusterAlgorithm::sortClusterItemsByPriority(
    const QVLIndoorMapMarkerComparator& comparator) {
    // Markers are added and sorted before a run, so this is where their layout is renewed.
    layOutInLeafOrder();
    // order is an array owned by prioritySort_. It lists places in addedItems_ in priority order.
    std::vector<std::uint32_t>& order = prioritySort_.sortedOrder(
        addedIndexOfClusterItem_, addedItems_, markersInAddedOrder_, comparator);
    // Only places whose item changed are written: a sort that keeps most of the order (the
    // usual case) then leaves the items' reference counts alone.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != addedIndexOfClusterItem_[i]) {
            clusterItems_[i] = addedItems_[order[i]];
        }
    }
    // The swap returns the previous order's array to prioritySort_, which reuses it as the next
    // sort's buffer.
    addedIndexOfClusterItem_.swap(order);
}

// --- arithmetic -------------------------------------------------------------------------

QVLMapMarkerClusterAlgorithm::MarkerFootprint QVLMapMarkerClusterAlgorithm::footprintOfMarker(
    const QVLIndoorMapsMarkerWrapper& marker) {
    MarkerFootprint footprint;
    // Without answered dimensions or an anchor, the footprint keeps its default values.
    if (marker.respondsToMarkerDimensions()) {
        const cg::Size dimensions = marker.markerDimensions();
        footprint.width = static_cast<float>(dimensions.width);
        footprint.height = static_cast<float>(dimensions.height);
    }
    if (marker.respondsToMarkerAnchor()) {
        footprint.anchor = marker.markerAnchor();
    }
    footprint.position = marker.markerPosition();
    return footprint;
}

QVLMapMarkerCornerRecord QVLMapMarkerClusterAlgorithm::calculateCornerPositionsForMarker(
    const QVLIndoorMapsMarkerWrapper& marker, const QVLIndoorMapSDKWrapper* mapWrapper) {
    const MarkerFootprint footprint = footprintOfMarker(marker);
    QVLMapMarkerCornerRecord record;
    // A single marker goes through the batch path, so its record equals the one the batch call
    // gives.
    calculateCornerPositions({&footprint, 1}, mapWrapper, {&record, 1});
    return record;
}

void QVLMapMarkerClusterAlgorithm::calculateCornerPositions(
    std::span<const MarkerFootprint> footprints, const QVLIndoorMapSDKWrapper* mapWrapper,
    std::span<QVLMapMarkerCornerRecord> records) {
    // The footprints are read already: reading a block is nothing.
    QVLClusterCornerProjection::readAndProject(
        footprints.first(std::min(footprints.size(), records.size())),
        [](std::size_t, std::size_t) {}, mapWrapper, nullptr,
        [&](std::size_t i, const cg::Point* screenPoints,
            const std::array<mk::MapPoint, 4>& mapPoints, cg::Size size, bool) {
            // Each record copies the four corners of the screen points passed to it.
            records[i] = {mapPoints,
                          {screenPoints[0], screenPoints[1], screenPoints[2], screenPoints[3]},
                          size};
        });
}

double QVLMapMarkerClusterAlgorithm::intersectionAreaForRectangles(cg::Point aMin, cg::Point aMax,
                                                                   cg::Point bMin, cg::Point bMax) {
    // Equal bounds are not rejected here, but the length then computed on that axis is 0, so the
    // area is 0.
    if (aMin.y > bMax.y || bMin.y > aMax.y || bMin.x > aMax.x || aMin.x > bMax.x) {
        return 0.0;
    }
    const double width = bMax.x < aMax.x ? bMax.x - aMin.x : aMax.x - bMin.x;
    const double height = bMax.y < aMax.y ? bMax.y - aMin.y : aMax.y - bMin.y;
    return width * height;
}

double QVLMapMarkerClusterAlgorithm::minimumCornerDistanceSquared(
    const std::array<mk::MapPoint, 4>& corners, const mk::MapPoint& point) {
    // The comparison is strict, so the first of several equal corners wins.
    double smallest = distanceSquared(corners[0], point);
    for (std::size_t corner = 1; corner < 4; ++corner) {
        const double d = distanceSquared(corners[corner], point);
        if (d < smallest) {
            smallest = d;
        }
    }
    return smallest;
}

double QVLMapMarkerClusterAlgorithm::searchMarginForZoom(float zoom) {
    // At zoom 1 the scale is 1, so the margin is the world width times 30 / 256, halved. Each
    // further zoom level halves it again.
    const double scale = std::exp2(static_cast<double>(zoom) - 1.0);
    return mk::MapSizeWorld.width * 30 / (scale * 256) * 0.5;
}

bool QVLMapMarkerClusterAlgorithm::cameraIsAtMaximumZoom(const Environment& environment) {
    const auto& mapWrapper = environment.mapWrapper;
    const auto camera = mapWrapper ? mapWrapper->camera() : nullptr;
    // Without an adapter or a camera the zoom is 0. The maximum is then at most 0, so the check
    // holds only when maxZoomLevel is 0 or more.
    const double zoom = camera ? camera->zoom() : 0.0;
    const float backendMaximum = mapWrapper ? mapWrapper->mapSupportedZoomMax() : 0.0f;
    const float maximum = std::min(backendMaximum, environment.maxZoomLevel);
    return std::abs(zoom - maximum) < 0.001;
}

double QVLMapMarkerClusterAlgorithm::rootAreaOfMarker(const QVLIndoorMapsMarkerWrapper& marker) {
    if (!marker.respondsToMarkerDimensions()) {
        // Markers that do not answer dimensions count as 50 by 50.
        return 2500.0;
    }
    const cg::Size dimensions = marker.markerDimensions();
    return dimensions.width * dimensions.height;
}

QVLMapMarkerClusterAlgorithm::Environment QVLMapMarkerClusterAlgorithm::environmentOf(
    const std::shared_ptr<QVLIndoorMapMarkerLayerServices>& layer) {
    if (!layer) {
        // Without a layer, the environment has a null adapter and zero zooms and ratio.
        return {};
    }
    return {layer->markerLayerMapViewWrapper(), layer->markerLayerMaxZoomLevel(),
            layer->markerLayerClusteringMinimumOverlappingRatio()};
}

// --- passes -------------------------------------------------------------------------------

std::size_t QVLMapMarkerClusterAlgorithm::keptItemCapacity() const {
    // The largest room over the main arrays, the lent buffers and the sort's arrays decides
    // whether clearItems releases memory.
    std::size_t capacity = std::max({clusterItems_.capacity(), addedItems_.capacity(),
                                     pointOfAddedItem_.capacity(), markerAtPlace_.capacity()});
    if (spareBuffers_) {
        capacity = std::max(capacity, spareBuffers_->keptItemCapacity());
    }
    return std::max(capacity, prioritySort_.keptCapacity());
}

std::vector<QVLMapMarkerClusterItemPtr> QVLMapMarkerClusterAlgorithm::clustersForZoom(
    float zoom) const {
    return clustersForZoom(zoom, environmentOf(mapView()));
}

std::vector<QVLMapMarkerClusterItemPtr> QVLMapMarkerClusterAlgorithm::clustersForZoom(
    float zoom, const Environment& environment) const {
    // The pass reads this algorithm's arrays as they are stored, so a sort belongs before it.
    QVLClusterPass pass(*this, zoom, environment);
    pass.run();
    return pass.results();
}

std::vector<QVLMapMarkerClusterAlgorithm::ClusterRoot>
QVLMapMarkerClusterAlgorithm::clusterRootsForZoom(float zoom) const {
    return clusterRootsForZoom(zoom, environmentOf(mapView()));
}

std::vector<QVLMapMarkerClusterAlgorithm::ClusterRoot>
QVLMapMarkerClusterAlgorithm::clusterRootsForZoom(float zoom,
                                                  const Environment& environment) const {
    // This runs the same pass as clustersForZoom; only the answer taken from it differs.
    QVLClusterPass pass(*this, zoom, environment);
    pass.run();
    return pass.roots();
}
