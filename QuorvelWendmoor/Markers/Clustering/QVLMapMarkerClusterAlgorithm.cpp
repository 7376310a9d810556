#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterAlgorithm.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "Platform/dispatch/Apply.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Utils/QVLMemoryPrefetch.h"

namespace {

// Natural merge sort of `order`: the runs the entries already stand in are found first and
// then merged pairwise, so an order that is sorted already (the last run's, when no
// priority changed) costs one look at each neighbour pair. `takeSecondFirst(a, b)` says
// whether b must come before a. Every merge step moves one element and every round halves
// the runs, so the sort ends after at most n log n questions and stays inside the array
// whatever the answers are: a comparator that is no strict weak ordering (one that never
// answers "same", NaN priorities, a host's inconsistent answers) only makes the order
// arbitrary.
template <class Entry, class TakeSecondFirst>
void mergeSort(std::vector<Entry>& order, TakeSecondFirst&& takeSecondFirst) {
    const std::size_t n = order.size();
    std::vector<std::size_t> runStarts{0};
    for (std::size_t i = 1; i < n; ++i) {
        if (takeSecondFirst(order[i - 1], order[i])) {
            runStarts.push_back(i);
        }
    }
    if (runStarts.size() < 2) {
        return;
    }
    runStarts.push_back(n);
    std::vector<Entry> merged(n);
    std::vector<std::size_t> mergedStarts;
    while (runStarts.size() > 2) {
        mergedStarts.clear();
        // Runs are merged two by two; an odd last run is copied as it is.
        for (std::size_t run = 0; run + 1 < runStarts.size(); run += 2) {
            const std::size_t low = runStarts[run];
            const std::size_t middle = runStarts[run + 1];
            const std::size_t high = run + 2 < runStarts.size() ? runStarts[run + 2] : middle;
            std::size_t first = low;
            std::size_t second = middle;
            std::size_t out = low;
            while (first < middle && second < high) {
                if (takeSecondFirst(order[first], order[second])) {
                    merged[out++] = order[second++];
                } else {
                    merged[out++] = order[first++];
                }
            }
            while (first < middle) {
                merged[out++] = order[first++];
            }
            while (second < high) {
                merged[out++] = order[second++];
            }
            mergedStarts.push_back(low);
        }
        mergedStarts.push_back(n);
        order.swap(merged);
        runStarts.swap(mergedStarts);
    }
}

// How far into a marker object the priority sort and a pass read, for the library's own
// markers (which keep those fields first): the lines to ask for ahead of the reads.
constexpr std::size_t kBytesReadForPriority = 64;
constexpr std::size_t kBytesReadByPass = 96;

// Calls visit(k) for k = first ... last - 1, where k's marker is markerAt(k) and count
// markers are there in all. Markers lie scattered over the heap, and reading one mostly
// waits for memory: the first kBytesRead bytes of the marker a few places ahead are asked
// for early, so that several loads are under way at once.
template <std::size_t kBytesRead, class MarkerAt, class Visit>
void visitPrefetchingMarkers(std::size_t first, std::size_t last, std::size_t count,
                             MarkerAt&& markerAt, Visit&& visit) {
    constexpr std::size_t kLookahead = 32;
    for (std::size_t k = first; k < last; ++k) {
        if (k + kLookahead < count) {
            QVLMemoryPrefetch::bytes(markerAt(k + kLookahead), kBytesRead);
        }
        visit(k);
    }
}

}  // namespace

// --- markers of a run -------------------------------------------------------------------

// The arrays of a priority sort, kept for the next one.
struct QVLMapMarkerClusterAlgorithm::SortBuffers {
    // The order being sorted (places in addedItems_).
    std::vector<std::uint32_t> order;
    // Each place's priority, for the built-in order.
    std::vector<double> priorityAt;
    // A marker's place with its priority, as the built-in order sorts them.
    struct PrioritisedIndex {
        double priority;
        std::uint32_t index;
    };
    std::vector<PrioritisedIndex> prioritised;
};

void QVLMapMarkerClusterAlgorithm::addMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    auto item = QVLClusterQuadItem::initWithMarker(marker);
    if (!item) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(addedItems_.size());
    item->setIndexInAlgorithm(index);
    // Items of equal hash are one item for the pass (its sets and maps go by the hash).
    auto identity = identityByHash_.try_emplace(item->hash(),
                                                static_cast<std::uint32_t>(identityByHash_.size()));
    identityOfAddedItem_.push_back(identity.first->second);
    pointOfAddedItem_.push_back(item->point());
    coordinateOfAddedItem_.push_back(item->coordinate());
    markerAtPlace_.push_back(item->marker().get());
    markersInAddedOrder_.push_back({item->marker().get(), index});
    addedItems_.push_back(item);
    clusterItems_.push_back(item);
    addedIndexOfClusterItem_.push_back(index);
    quadTree_.add(item);
    layoutStale_ = true;
}

void QVLMapMarkerClusterAlgorithm::layOutInLeafOrder() {
    if (!layoutStale_) {
        return;
    }
    layoutStale_ = false;
    const std::size_t count = addedItems_.size();
    constexpr std::uint32_t kUnplaced = 0xFFFFFFFFu;
    std::vector<std::uint32_t> leafOrder;
    leafOrder.reserve(count);
    quadTree_.appendIndexesInBounds(QVLClusterQuadBounds::world(), leafOrder);
    std::vector<std::uint32_t> newIndexOf(count, kUnplaced);
    std::uint32_t next = 0;
    for (std::uint32_t index : leafOrder) {
        if (index < count && newIndexOf[index] == kUnplaced) {
            newIndexOf[index] = next++;
        }
    }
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
    for (std::size_t i = 0; i < count; ++i) {
        items[newIndexOf[i]] = std::move(addedItems_[i]);
        identities[newIndexOf[i]] = identityOfAddedItem_[i];
        points[newIndexOf[i]] = pointOfAddedItem_[i];
        coordinates[newIndexOf[i]] = coordinateOfAddedItem_[i];
        markers[newIndexOf[i]] = markerAtPlace_[i];
    }
    std::vector<std::uint32_t> newIdentityOf(identityByHash_.size(), kUnplaced);
    std::uint32_t nextIdentity = 0;
    for (std::size_t i = 0; i < count; ++i) {
        items[i]->setIndexInAlgorithm(static_cast<std::uint32_t>(i));
        std::uint32_t& identity = newIdentityOf[identities[i]];
        if (identity == kUnplaced) {
            identity = nextIdentity++;
        }
        identities[i] = identity;
    }
    for (auto& entry : identityByHash_) {
        entry.second = newIdentityOf[entry.second];
    }
    for (std::uint32_t& index : addedIndexOfClusterItem_) {
        index = newIndexOf[index];
    }
    for (AddedMarker& added : markersInAddedOrder_) {
        added.index = newIndexOf[added.index];
    }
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
    if (release) {
        grid_ = QVLClusterPointGrid();
        spareBuffers_.reset();
        sortBuffers_.reset();
    } else {
        grid_.clear();
    }
    layoutStale_ = false;
}

void QVLMapMarkerClusterAlgorithm::sortClusterItemsByPriority() {
    auto layer = mapView();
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
    if (!sortBuffers_) {
        sortBuffers_ = std::make_shared<SortBuffers>();
    }
    // The arrays of the last sort are reused: fresh ones of a large run cost page faults.
    std::vector<std::uint32_t>& order = sortBuffers_->order;
    order.assign(addedIndexOfClusterItem_.begin(), addedIndexOfClusterItem_.end());
    if (comparator) {
        mergeSort(order, [&](std::uint32_t a, std::uint32_t b) {
            return comparator(addedItems_[a]->marker(), addedItems_[b]->marker()) ==
                   ns::ComparisonResult::OrderedDescending;
        });
    } else {
        // The built-in order: the first marker comes first only when its priority is
        // greater; in every other case (equal, smaller, NaN) the second one does. Each
        // entry carries its priority, so the merges read memory in order; the priorities are
        // read in the order the markers were added, which is mostly their memory's order
        // (faster here than the places' order, which the pass uses).
        std::vector<double>& priorityAt = sortBuffers_->priorityAt;
        priorityAt.resize(addedItems_.size());
        visitPrefetchingMarkers<kBytesReadForPriority>(
            0, markersInAddedOrder_.size(), markersInAddedOrder_.size(),
            [this](std::size_t k) { return markersInAddedOrder_[k].marker; },
            [&](std::size_t k) {
                const auto& [marker, index] = markersInAddedOrder_[k];
                priorityAt[index] =
                    marker->respondsToMarkerPriority() ? marker->markerPriority() : 0.0;
            });
        using PrioritisedIndex = SortBuffers::PrioritisedIndex;
        std::vector<PrioritisedIndex>& prioritised = sortBuffers_->prioritised;
        prioritised.resize(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            prioritised[i] = {priorityAt[order[i]], order[i]};
        }
        mergeSort(prioritised, [](const PrioritisedIndex& a, const PrioritisedIndex& b) {
            return !(a.priority > b.priority);
        });
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = prioritised[i].index;
        }
    }
    // Only places whose item changed are written: a sort that keeps most of the order (the
    // usual case) then leaves the items' reference counts alone.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != addedIndexOfClusterItem_[i]) {
            clusterItems_[i] = addedItems_[order[i]];
        }
    }
    addedIndexOfClusterItem_.swap(order);
}

// --- arithmetic -------------------------------------------------------------------------

QVLMapMarkerClusterAlgorithm::MarkerFootprint QVLMapMarkerClusterAlgorithm::footprintOfMarker(
    const QVLIndoorMapsMarkerWrapper& marker) {
    MarkerFootprint footprint;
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
    calculateCornerPositions({&footprint, 1}, mapWrapper, {&record, 1});
    return record;
}

void QVLMapMarkerClusterAlgorithm::calculateCornerPositions(
    std::span<const MarkerFootprint> footprints, const QVLIndoorMapSDKWrapper* mapWrapper,
    std::span<QVLMapMarkerCornerRecord> records) {
    // The footprints are read already: reading a block is nothing.
    readAndProjectCorners(
        footprints.first(std::min(footprints.size(), records.size())),
        [](std::size_t, std::size_t) {}, mapWrapper, nullptr,
        [&](std::size_t i, const cg::Point* screenPoints,
            const std::array<mk::MapPoint, 4>& mapPoints, cg::Size size, bool) {
            records[i] = {mapPoints,
                          {screenPoints[0], screenPoints[1], screenPoints[2], screenPoints[3]},
                          size};
        });
}

namespace {

// Markers projected per block: the projection buffers of a block stay small and warm in
// the cache, and blocks are the unit of work the threads share.
constexpr std::size_t kCornerBlockSize = 512;
// Blocks below which the corner records are computed on the calling thread alone: handing
// out fewer costs more than it saves.
constexpr std::size_t kFewestParallelCornerBlocks = 4;

// Projects one block of footprints (a run of at most kCornerBlockSize markers) through
// `projection` (an adapter or an adapter's snapshot; null answers zeros) and hands each
// marker's screen corners, map corners, icon size and whether its map corners are fitted
// to `store(index, ...)`. With a fit, the map corners of a marker whose screen corners it
// covers are its answers, the others' are projected exactly. Reads only the footprints,
// the projection and the fit, writes only its own buffers and the block's records.
//
// With `positionMapPoints` (the map point of each footprint's position, NaN where unknown)
// and a fit that has its inverse, a marker's screen position is the inverse's answer when
// its icon then lies well inside the fit's rectangle: its screen corners are within the
// inverse's bound of the exact ones and its map corners within the fit's bound plus the
// fit's slope times that (the caller widens its tolerance so). Those screen corners are
// not exact: only for callers that read no screen corner of a fitted marker.
template <class Projection, class Store>
void projectCornerBlock(std::span<const QVLMapMarkerClusterAlgorithm::MarkerFootprint> footprints,
                        std::size_t start, const Projection* projection,
                        const QVLClusterScreenToMapFit* fit, Store& store,
                        const mk::MapPoint* positionMapPoints = nullptr) {
    const std::size_t n = std::min(kCornerBlockSize, footprints.size() - start);
    // Kept per thread: a block's buffers are warm and allocated once.
    thread_local std::vector<cl::LocationCoordinate2D> positions;
    thread_local std::vector<cg::Point> screenPositions;
    thread_local std::vector<cg::Point> screenCorners;
    thread_local std::vector<cg::Point> cornersToProject;
    thread_local std::vector<cl::LocationCoordinate2D> cornerCoordinates;
    thread_local std::vector<std::uint8_t> fitted;
    thread_local std::vector<std::uint32_t> projectedExactly;
    thread_local std::vector<cg::Point> exactScreenPositions;
    positions.resize(n);
    screenPositions.assign(n, cg::Point{});
    screenCorners.resize(4 * n);
    fitted.assign(n, 0);
    projectedExactly.clear();
    if (fit && positionMapPoints && fit->hasInverse()) {
        const double margin = fit->inverseErrorBound();
        for (std::size_t i = 0; i < n; ++i) {
            const auto& footprint = footprints[start + i];
            const cg::Point position = fit->screenPointAt(positionMapPoints[start + i]);
            const double left = position.x - footprint.anchor.x * footprint.width;
            const double top = position.y - footprint.anchor.y * footprint.height;
            if (fit->coversWithin({left, top}, margin) &&
                fit->coversWithin({left + footprint.width, top + footprint.height}, margin)) {
                screenPositions[i] = position;
                fitted[i] = 1;
            } else {
                projectedExactly.push_back(static_cast<std::uint32_t>(i));
            }
        }
    } else {
        projectedExactly.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            projectedExactly[i] = static_cast<std::uint32_t>(i);
        }
    }
    const std::size_t exactCount = projectedExactly.size();
    for (std::size_t k = 0; k < exactCount; ++k) {
        positions[k] = footprints[start + projectedExactly[k]].position;
    }
    exactScreenPositions.assign(exactCount, cg::Point{});
    if (projection && exactCount > 0) {
        projection->projectionPointsForCoordinates(
            std::span<const cl::LocationCoordinate2D>(positions).first(exactCount),
            exactScreenPositions);
    }
    for (std::size_t k = 0; k < exactCount; ++k) {
        screenPositions[projectedExactly[k]] = exactScreenPositions[k];
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& footprint = footprints[start + i];
        const cg::Point position = screenPositions[i];
        const double left = position.x - footprint.anchor.x * footprint.width;
        const double top = position.y - footprint.anchor.y * footprint.height;
        const double right = left + footprint.width;
        const double bottom = top + footprint.height;
        cg::Point* corners = &screenCorners[4 * i];
        corners[0] = {left, top};
        corners[1] = {right, top};
        corners[2] = {right, bottom};
        corners[3] = {left, bottom};
    }
    std::span<const cg::Point> exactCorners = screenCorners;
    if (fit) {
        cornersToProject.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const cg::Point* corners = &screenCorners[4 * i];
            if (fitted[i] || (fit->covers(corners[0]) && fit->covers(corners[2]))) {
                fitted[i] = 1;
            } else {
                cornersToProject.insert(cornersToProject.end(), corners, corners + 4);
            }
        }
        exactCorners = cornersToProject;
    }
    cornerCoordinates.assign(exactCorners.size(), cl::LocationCoordinate2D{});
    if (projection && !exactCorners.empty()) {
        projection->projectionCoordinatesForPoints(exactCorners, cornerCoordinates);
    }
    // Corners on one screen row usually share their latitude; its map y is taken once.
    std::uint64_t lastLatitude = 0;
    double lastMapY = 0;
    bool haveLast = false;
    std::size_t nextExact = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::array<mk::MapPoint, 4> mapPoints;
        if (fitted[i]) {
            for (std::size_t corner = 0; corner < 4; ++corner) {
                mapPoints[corner] = fit->mapPointAt(screenCorners[4 * i + corner]);
            }
        } else {
            for (std::size_t corner = 0; corner < 4; ++corner) {
                const cl::LocationCoordinate2D& coordinate = cornerCoordinates[nextExact++];
                const auto latitude = std::bit_cast<std::uint64_t>(coordinate.latitude);
                if (!haveLast || latitude != lastLatitude) {
                    lastMapY = mk::MapPointYForLatitude(coordinate.latitude);
                    lastLatitude = latitude;
                    haveLast = true;
                }
                mapPoints[corner] = {mk::MapPointXForLongitude(coordinate.longitude), lastMapY};
            }
        }
        const auto& footprint = footprints[start + i];
        store(start + i, &screenCorners[4 * i], mapPoints,
              cg::Size{footprint.width, footprint.height}, fitted[i] != 0);
    }
}

}  // namespace

template <class ReadBlock, class Store>
void QVLMapMarkerClusterAlgorithm::readAndProjectCorners(
    std::span<const MarkerFootprint> footprints, ReadBlock&& readBlock,
    const QVLIndoorMapSDKWrapper* mapWrapper, const QVLClusterScreenToMapFit* fit, Store&& store,
    const mk::MapPoint* positionMapPoints) {
    const std::size_t count = footprints.size();
    const std::size_t blocks = (count + kCornerBlockSize - 1) / kCornerBlockSize;
    // Many blocks share out over the thread pool, through a snapshot of the camera taken
    // here on the main thread: the workers read only it and the footprints of blocks read
    // already, and each writes only its own block's records, so no marker, adapter or
    // engine object is touched off the main thread. The main thread reads the next blocks
    // meanwhile. Every block is computed as the serial loop computes it, so the records
    // stay the same bit for bit.
    // Screen positions from the fit's inverse leave a block little work (a few divisions a
    // marker, most of its time is reading the markers, which stays on this thread): handing
    // such blocks out saves less than a helper costs that loses its core to other work
    // while it holds a block the caller waits for.
    const bool blocksAreCheap = positionMapPoints != nullptr && fit && fit->hasInverse();
    const QVLIndoorMapProjectionSnapshotPtr snapshot =
        mapWrapper && !blocksAreCheap && blocks >= kFewestParallelCornerBlocks
            ? mapWrapper->projectionSnapshot()
            : nullptr;
    if (snapshot) {
        dispatch::applyAsProduced(
            blocks,
            [&](std::size_t block) {
                readBlock(block * kCornerBlockSize,
                          std::min(count, (block + 1) * kCornerBlockSize));
            },
            [&](std::size_t block) {
                projectCornerBlock(footprints, block * kCornerBlockSize, snapshot.get(), fit, store,
                                   positionMapPoints);
            });
        return;
    }
    readBlock(0, count);
    for (std::size_t block = 0; block < blocks; ++block) {
        projectCornerBlock(footprints, block * kCornerBlockSize, mapWrapper, fit, store,
                           positionMapPoints);
    }
}

double QVLMapMarkerClusterAlgorithm::intersectionAreaForRectangles(cg::Point aMin, cg::Point aMax,
                                                                   cg::Point bMin, cg::Point bMax) {
    if (aMin.y > bMax.y || bMin.y > aMax.y || bMin.x > aMax.x || aMin.x > bMax.x) {
        return 0.0;
    }
    const double width = bMax.x < aMax.x ? bMax.x - aMin.x : aMax.x - bMin.x;
    const double height = bMax.y < aMax.y ? bMax.y - aMin.y : aMax.y - bMin.y;
    return width * height;
}

double QVLMapMarkerClusterAlgorithm::minimumCornerDistanceSquared(
    const std::array<mk::MapPoint, 4>& corners, const mk::MapPoint& point) {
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
    const double scale = std::exp2(static_cast<double>(zoom) - 1.0);
    return mk::MapSizeWorld.width * 30 / (scale * 256) * 0.5;
}

bool QVLMapMarkerClusterAlgorithm::cameraIsAtMaximumZoom(const Environment& environment) {
    const auto& mapWrapper = environment.mapWrapper;
    const auto camera = mapWrapper ? mapWrapper->camera() : nullptr;
    const double zoom = camera ? camera->zoom() : 0.0;
    const float backendMaximum = mapWrapper ? mapWrapper->mapSupportedZoomMax() : 0.0f;
    const float maximum = std::min(backendMaximum, environment.maxZoomLevel);
    return std::abs(zoom - maximum) < 0.001;
}

double QVLMapMarkerClusterAlgorithm::rootAreaOfMarker(const QVLIndoorMapsMarkerWrapper& marker) {
    if (!marker.respondsToMarkerDimensions()) {
        return 2500.0;
    }
    const cg::Size dimensions = marker.markerDimensions();
    return dimensions.width * dimensions.height;
}

QVLMapMarkerClusterAlgorithm::Environment QVLMapMarkerClusterAlgorithm::environmentOf(
    const std::shared_ptr<QVLIndoorMapMarkerLayerServices>& layer) {
    if (!layer) {
        return {};
    }
    return {layer->markerLayerMapViewWrapper(), layer->markerLayerMaxZoomLevel(),
            layer->markerLayerClusteringMinimumOverlappingRatio()};
}

// --- the pass -----------------------------------------------------------------------------

// The arrays of a pass. They outlive the pass in the algorithm, so a run after camera rest
// reuses the memory of the last one instead of asking the system for fresh pages (whose
// first touch costs more than the pass's reads at 10,000 markers).
struct QVLMapMarkerClusterAlgorithm::PassBuffers {
    // Members are only ever appended to the cluster being built, so all clusters share
    // one array of members: a cluster's members run from its `firstMember` to the next
    // cluster's, its root first, in the order they joined; kNoItem where one left again.
    struct Cluster {
        std::uint32_t root;
        std::uint32_t rootIdentity;
        std::size_t firstMember;
    };

    // What the walk reads of a neighbour, packed so that one neighbour costs few cache
    // lines: its map corners fill one line, its identity and flags share 8 bytes (the root
    // order and a root read the flags and identity there too).
    struct alignas(64) MapCorners {
        std::array<mk::MapPoint, 4> points;
    };
    struct Neighbour {
        std::uint32_t identity;
        std::uint8_t single;
        std::uint8_t selected;
        // Whether the map corners are a screen-to-map fit's answers (within its error
        // bound of the exact ones) rather than exact.
        std::uint8_t fitted;
    };
    // The icon rectangle on screen and the icon area (width times height of the icon size),
    // read only by the overlap test.
    struct ScreenBox {
        cg::Point topLeft;
        cg::Point bottomRight;
        double iconArea;
    };

    // Per item.
    std::vector<MarkerFootprint> footprints;
    // The map point of each marker's position where the item's is known to be it (NaN
    // elsewhere), when the screen positions come from the fit's inverse.
    std::vector<mk::MapPoint> positionMapPoints;
    std::vector<MapCorners> mapCorners;
    std::vector<ScreenBox> screenBoxes;
    std::vector<Neighbour> neighbours;
    std::vector<double> rootArea;
    // Per identity.
    std::vector<std::uint8_t> processed;
    // What the walk keeps of an identity once a root has measured it, side by side so that
    // a neighbour's state is one read: the distance to its owner's root, the owner (a
    // cluster), its entry in the owner's members, and the item whose fitted corners gave the
    // distance (kExactDistance when it is exact).
    struct IdentityState {
        double distance;
        std::size_t positionInOwner;
        std::uint32_t owner;
        std::uint32_t measuredBy;
    };
    std::vector<IdentityState> identityStates;

    // An entry of the root order: the item and its identity, which the walk tests for
    // "processed" without reading the item's other data.
    struct RootEntry {
        std::uint32_t item;
        std::uint32_t identity;
    };
    // The root order, and the single and other entries while it is put together.
    std::vector<RootEntry> rootOrder;
    std::vector<RootEntry> singleRoots;
    std::vector<RootEntry> otherRoots;

    std::vector<Cluster> clusters;
    std::vector<std::uint32_t> members;
    // The walk's look-ahead: an entry of the root order with its neighbour search, once made.
    struct Candidate {
        std::size_t position = 0;
        bool searched = false;
        // Whether the grid cells its search will read were asked for.
        bool cellsRequested = false;
        std::vector<std::uint32_t> nearby;
    };
    std::vector<Candidate> candidates;
    // Scratch of a neighbour search: the points found near the edge of a fitted box.
    std::vector<std::uint32_t> border;
};

std::size_t QVLMapMarkerClusterAlgorithm::keptItemCapacity() const {
    std::size_t capacity = std::max({clusterItems_.capacity(), addedItems_.capacity(),
                                     pointOfAddedItem_.capacity(), markerAtPlace_.capacity()});
    if (spareBuffers_) {
        capacity = std::max(
            {capacity, spareBuffers_->footprints.capacity(), spareBuffers_->mapCorners.capacity(),
             spareBuffers_->identityStates.capacity(), spareBuffers_->rootOrder.capacity(),
             spareBuffers_->otherRoots.capacity()});
    }
    if (sortBuffers_) {
        capacity =
            std::max({capacity, sortBuffers_->order.capacity(), sortBuffers_->priorityAt.capacity(),
                      sortBuffers_->prioritised.capacity()});
    }
    return capacity;
}

// One clustering pass. Per-item data lives in arrays indexed by the item's position in
// addedItems_, per-identity data (items of equal hash share it) in arrays indexed by the
// identity, so nothing is looked up by hash during the pass. Every marker is read once and
// its corner record computed once per pass, all in one batch of projections. A neighbour that the
// walk drops is simply not marked; the neighbours the walk keeps are marked processed as it goes,
// which is what marking them after the walk gives, since the walk does not read that mark.
class QVLMapMarkerClusterAlgorithm::Pass {
  public:
    Pass(const QVLMapMarkerClusterAlgorithm& algorithm, float zoom, const Environment& environment)
        : algorithm_(algorithm),
          environment_(environment),
          mapWrapper_(environment.mapWrapper.get()),
          zoom_(zoom),
          itemCount_(algorithm.addedItems_.size()),
          identityCount_(algorithm.identityByHash_.size()),
          buffers_(algorithm.spareBuffers_ ? std::move(algorithm.spareBuffers_)
                                           : std::make_shared<PassBuffers>()) {}
    ~Pass() { algorithm_.spareBuffers_ = std::move(buffers_); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // Takes every root; results() or roots() then read the clusters.
    void run() {
        if (algorithm_.clusterItems_.empty()) {
            // The kept arrays still hold the last pass's clusters.
            clusters_.clear();
            members_.clear();
            return;
        }
        prepare();
        const bool atMaximumZoom = cameraIsAtMaximumZoom(environment_);
        const std::vector<RootEntry>& order = rootOrder(atMaximumZoom);
        walk(order, atMaximumZoom, searchMarginForZoom(zoom_));
    }

  private:
    using Cluster = PassBuffers::Cluster;
    using MapCorners = PassBuffers::MapCorners;
    using Neighbour = PassBuffers::Neighbour;
    using ScreenBox = PassBuffers::ScreenBox;
    using Candidate = PassBuffers::Candidate;
    using IdentityState = PassBuffers::IdentityState;
    using RootEntry = PassBuffers::RootEntry;
    static constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoCluster = 0xFFFFFFFFu;
    static constexpr std::uint32_t kExactDistance = 0xFFFFFFFFu;
    // Passes from this many markers on fit the screen-to-map projection (a fit costs about
    // a hundred exact projections).
    static constexpr std::size_t kFewestFittedMarkers = 256;
    // The distance of an identity no root has measured yet: no d is greater.
    static constexpr double kNoDistance = std::numeric_limits<double>::infinity();

    // Reads every marker once and projects all of them in one batch: every item of a pass
    // is a root or a neighbour of one, so every corner record is needed.
    void prepare() {
        rootArea_.resize(itemCount_);
        neighbours_.resize(itemCount_);
        footprints_.resize(itemCount_);
        mapCorners_.resize(itemCount_);
        screenBoxes_.resize(itemCount_);
        // The markers are read in the order of their items' places, so each block of
        // records is written side by side.
        const auto& markerAt = algorithm_.markerAtPlace_;
        if (itemCount_ >= kFewestFittedMarkers && mapWrapper_) {
            fit_ = fitScreenToMap(*mapWrapper_, searchMarginForZoom(zoom_));
        }
        // Without the overlap test no screen corner is read, so the fit's inverse may place
        // the markers on the screen from the map points their items keep.
        const bool screenFromFit = fit_ && !(environment_.clusteringMinimumOverlappingRatio > 0) &&
                                   fitInverse(*fit_, *mapWrapper_, searchMarginForZoom(zoom_));
        // A fitted value is within fitError_ of the exact one on each axis; twice the
        // bound also covers the rounding of what is computed from either.
        fitError_ = fit_ ? 2 * (fit_->errorBound() +
                                (screenFromFit ? fit_->slope() * fit_->inverseErrorBound() : 0.0))
                         : 0.0;
        positionMapPoints_.resize(screenFromFit ? itemCount_ : 0);
        const auto& coordinateAt = algorithm_.coordinateOfAddedItem_;
        const auto& pointAt = algorithm_.pointOfAddedItem_;
        readAndProjectCorners(
            footprints_,
            [this, &markerAt, screenFromFit, &coordinateAt, &pointAt](std::size_t first,
                                                                      std::size_t last) {
                visitPrefetchingMarkers<kBytesReadByPass>(
                    first, last, markerAt.size(), [&](std::size_t i) { return markerAt[i]; },
                    [&](std::size_t i) {
                        const QVLIndoorMapsMarkerWrapper& marker = *markerAt[i];
                        const std::uint8_t single = isSingleClusterItem(marker) ? 1 : 0;
                        const std::uint8_t selected =
                            marker.markerState() == QVLIndoorMapMarkerStateSelected ? 1 : 0;
                        readFootprint(marker, footprints_[i], rootArea_[i]);
                        neighbours_[i] = {algorithm_.identityOfAddedItem_[i], single, selected, 0};
                        if (screenFromFit) {
                            // A marker still at the position its item was made at has that
                            // item's map point; a moved one is projected exactly.
                            positionMapPoints_[i] =
                                sameBits(footprints_[i].position, coordinateAt[i])
                                    ? pointAt[i]
                                    : mk::MapPoint{std::numeric_limits<double>::quiet_NaN(),
                                                   std::numeric_limits<double>::quiet_NaN()};
                        }
                    });
            },
            mapWrapper_, fit_ ? &*fit_ : nullptr,
            [this](std::size_t i, const cg::Point* screenPoints,
                   const std::array<mk::MapPoint, 4>& mapPoints, cg::Size size, bool fitted) {
                mapCorners_[i].points = mapPoints;
                neighbours_[i].fitted = fitted ? 1 : 0;
                // Read only by the overlap test (not exact for a fitted marker without it).
                screenBoxes_[i] = {screenPoints[0], screenPoints[2], size.width * size.height};
            },
            screenFromFit ? positionMapPoints_.data() : nullptr);
        candidates_.resize(kCandidatesAhead);
        processed_.assign(identityCount_, 0);
        identityStates_.assign(identityCount_, {kNoDistance, 0, kNoCluster, kExactDistance});
        members_.clear();
        members_.reserve(itemCount_);
        clusters_.clear();
        clusters_.reserve(itemCount_ / 4 + 1);
    }

    // Selected markers, then single ones, then the rest, each in priority order; at the
    // top zoom the priority order alone. Written into the kept arrays.
    const std::vector<RootEntry>& rootOrder(bool atMaximumZoom) {
        const auto& sorted = algorithm_.addedIndexOfClusterItem_;
        std::vector<RootEntry>& order = buffers_->rootOrder;
        std::vector<RootEntry>& singles = buffers_->singleRoots;
        std::vector<RootEntry>& others = buffers_->otherRoots;
        order.clear();
        singles.clear();
        others.clear();
        const auto entryOf = [this](std::uint32_t index) {
            return RootEntry{index, neighbours_[index].identity};
        };
        if (atMaximumZoom) {
            std::transform(sorted.begin(), sorted.end(), std::back_inserter(order), entryOf);
            return order;
        }
        for (std::uint32_t index : sorted) {
            if (neighbours_[index].selected) {
                order.push_back(entryOf(index));
            } else if (neighbours_[index].single) {
                singles.push_back(entryOf(index));
            } else {
                others.push_back(entryOf(index));
            }
        }
        order.insert(order.end(), singles.begin(), singles.end());
        order.insert(order.end(), others.begin(), others.end());
        return order;
    }

    // The screen-to-map fit over the largest of a few rectangles around the view that it
    // passes, bounded well below anything a search can tell: a point or a distance within
    // its bound of a decision is decided again on exact corners.
    static std::optional<QVLClusterScreenToMapFit> fitScreenToMap(const QVLIndoorMapSDKWrapper& map,
                                                                  double searchMargin) {
        const auto view = map.mapView();
        if (!view) {
            return std::nullopt;
        }
        const cg::Size size = view->bounds().size;
        const auto exact = [&map](std::span<const cg::Point> in, std::span<mk::MapPoint> out) {
            std::vector<cl::LocationCoordinate2D> coordinates(in.size());
            map.projectionCoordinatesForPoints(in, coordinates);
            for (std::size_t i = 0; i < in.size(); ++i) {
                out[i] = mk::MapPointForCoordinate(coordinates[i]);
            }
        };
        // Views around the view on each side; a tilted camera's horizon may leave only the
        // smaller rectangles.
        for (double views : {8.0, 2.0, 0.5}) {
            const cg::Rect area{-views * size.width, -views * size.height,
                                (2 * views + 1) * size.width, (2 * views + 1) * size.height};
            if (auto fit = QVLClusterScreenToMapFit::fit(area, exact, searchMargin * 1e-5)) {
                return fit;
            }
        }
        return std::nullopt;
    }

    static bool sameBits(const cl::LocationCoordinate2D& a, const cl::LocationCoordinate2D& b) {
        return std::bit_cast<std::uint64_t>(a.latitude) ==
                   std::bit_cast<std::uint64_t>(b.latitude) &&
               std::bit_cast<std::uint64_t>(a.longitude) ==
                   std::bit_cast<std::uint64_t>(b.longitude);
    }

    // Checks the inverse of the fit against the map adapter's exact projections, bounded so
    // that what it adds to the map corners' bound stays as far below anything a search can
    // tell as the fit's own bound.
    static bool fitInverse(QVLClusterScreenToMapFit& fit, const QVLIndoorMapSDKWrapper& map,
                           double searchMargin) {
        const auto exact = [&map](std::span<const cg::Point> in, std::span<mk::MapPoint> mapPoints,
                                  std::span<cg::Point> screenPoints) {
            std::vector<cl::LocationCoordinate2D> coordinates(in.size());
            map.projectionCoordinatesForPoints(in, coordinates);
            for (std::size_t i = 0; i < in.size(); ++i) {
                mapPoints[i] = mk::MapPointForCoordinate(coordinates[i]);
            }
            map.projectionPointsForCoordinates(coordinates, screenPoints);
        };
        if (!(fit.slope() > 0)) {
            return false;
        }
        return fit.fitInverse(exact, searchMargin * 1e-5 / fit.slope());
    }

    // The exact map corners of an item (projected on demand for a fitted one).
    const MapCorners& exactCornersOf(std::uint32_t item) {
        if (!neighbours_[item].fitted) {
            return mapCorners_[item];
        }
        const auto [entry, inserted] = exactCorners_.try_emplace(item);
        if (inserted) {
            // Captured through a named reference: clang 14 cannot capture a structured binding.
            MapCorners& corners = entry->second;
            auto store = [&corners](std::size_t, const cg::Point*,
                                    const std::array<mk::MapPoint, 4>& mapPoints, cg::Size,
                                    bool) { corners.points = mapPoints; };
            projectCornerBlock(std::span<const MarkerFootprint>(footprints_).subspan(item, 1), 0,
                               mapWrapper_, nullptr, store);
        }
        return entry->second;
    }

    // How far a squared distance computed from fitted corners may lie from the exact one:
    // each corner is within fitError_ of its place on each axis.
    double distanceTolerance(double d) const {
        const double e = fitError_;
        return 3 * e * std::sqrt(std::abs(d)) + 12 * e * e + 1e-14 * std::abs(d);
    }

    // The marker's footprint and root area from one reading of its dimensions: what
    // footprintOfMarker and rootAreaOfMarker answer.
    static void readFootprint(const QVLIndoorMapsMarkerWrapper& marker, MarkerFootprint& footprint,
                              double& rootArea) {
        footprint = MarkerFootprint{};
        rootArea = 2500.0;
        if (marker.respondsToMarkerDimensions()) {
            const cg::Size dimensions = marker.markerDimensions();
            footprint.width = static_cast<float>(dimensions.width);
            footprint.height = static_cast<float>(dimensions.height);
            rootArea = dimensions.width * dimensions.height;
        }
        if (marker.respondsToMarkerAnchor()) {
            footprint.anchor = marker.markerAnchor();
        }
        footprint.position = marker.markerPosition();
    }

    // Takes the roots in `order`. A root's data and its neighbours' lie anywhere in the
    // per-item arrays, and most entries of the order are no root at all (a root before them
    // took them), so the walk looks ahead over the entries still unprocessed, which will
    // most likely be roots: for the next kCandidatesAhead of them it asks for their own
    // lines, and for the first kCandidatesSearched it already searches their neighbours and
    // asks for the neighbours' lines. A search reads nothing the walk changes, so an early
    // one is the search takeRoot would make; an entry that a root takes meanwhile simply
    // drops it.
    void walk(const std::vector<RootEntry>& order, bool atMaximumZoom, double margin) {
        Candidate* const candidates = candidates_.data();
        std::size_t first = 0;  // ring position of the oldest candidate
        std::size_t count = 0;
        std::size_t scanned = 0;  // order entries looked at for candidates
        for (std::size_t k = 0; k < order.size(); ++k) {
            while (count < kCandidatesAhead && scanned < order.size()) {
                const RootEntry entry = order[scanned];
                if (!processed_[entry.identity]) {
                    Candidate& candidate = candidates[(first + count) % kCandidatesAhead];
                    candidate.position = scanned;
                    candidate.searched = false;
                    candidate.cellsRequested = false;
                    prefetchItem(entry.item);
                    ++count;
                }
                ++scanned;
            }
            for (std::size_t c = kCandidatesSearched;
                 c < std::min(count, kCandidatesSearched + kCandidatesWithCellsRequested); ++c) {
                Candidate& candidate = candidates[(first + c) % kCandidatesAhead];
                if (!candidate.cellsRequested) {
                    prefetchSearchCells(order[candidate.position].item, margin);
                    candidate.cellsRequested = true;
                }
            }
            for (std::size_t c = 0; c < std::min(count, kCandidatesSearched); ++c) {
                Candidate& candidate = candidates[(first + c) % kCandidatesAhead];
                if (!candidate.searched) {
                    searchNeighbours(order[candidate.position].item, margin, candidate.nearby);
                    for (std::uint32_t other : candidate.nearby) {
                        prefetchNeighbour(other);
                    }
                    candidate.searched = true;
                }
            }
            if (count > 0 && candidates[first].position == k) {
                takeRoot(order[k].item, atMaximumZoom, candidates[first].nearby);
                first = (first + 1) % kCandidatesAhead;
                --count;
            }
            // Any other entry was processed when the scan passed it, and stays so.
        }
    }

    static constexpr std::size_t kCandidatesAhead = 12;
    static constexpr std::size_t kCandidatesSearched = 4;
    // The candidates after the searched ones whose search cells are asked for already: a
    // search mostly waits for the grid's cells, which lie anywhere in its arrays.
    static constexpr std::size_t kCandidatesWithCellsRequested = 4;

    // Asks for the grid cells that the item's neighbour search will read.
    [[gnu::always_inline]] void prefetchSearchCells(std::uint32_t item, double margin) const {
        if (!searchesGrid()) {
            return;
        }
        const QVLClusterQuadBounds box = searchBox(mapCorners_[item], margin);
        const double e = neighbours_[item].fitted ? fitError_ : 0.0;
        algorithm_.grid_.prefetchCellsInBounds(
            {box.minX - e, box.minY - e, box.maxX + e, box.maxY + e});
    }

    // What the walk reads of a neighbour (the overlap test's screen box aside). Always
    // inlined, like prefetchItem: a function that only prefetches looks free of effects to
    // the optimiser, which then drops the calls to it.
    [[gnu::always_inline]] void prefetchNeighbour(std::uint32_t item) const {
        __builtin_prefetch(&mapCorners_[item]);
        __builtin_prefetch(&neighbours_[item]);
        // Identities are numbered in the items' order, so with markers of distinct hashes
        // (the usual case) an item's identity is its own index: a hint, read only then.
        if (item < identityStates_.size()) {
            __builtin_prefetch(&identityStates_[item]);
        }
    }
    [[gnu::always_inline]] void prefetchItem(std::uint32_t item) const {
        __builtin_prefetch(&mapCorners_[item]);
        __builtin_prefetch(&screenBoxes_[item]);
        __builtin_prefetch(&neighbours_[item]);
        __builtin_prefetch(&rootArea_[item]);
        __builtin_prefetch(&algorithm_.pointOfAddedItem_[item]);
    }

    // The items whose points lie in the root's icon rectangle grown by the margin, in the
    // tree's order. With fitted corners the box is searched grown by the fit's bound, and
    // a point that close to its edge is decided by the exact box.
    void searchNeighbours(std::uint32_t root, double margin, std::vector<std::uint32_t>& nearby) {
        const QVLClusterQuadBounds box = searchBox(mapCorners_[root], margin);
        nearby.clear();
        if (!neighbours_[root].fitted) {
            appendIndexesInBounds(box, nearby);
            return;
        }
        const double e = fitError_;
        const QVLClusterQuadBounds outer{box.minX - e, box.minY - e, box.maxX + e, box.maxY + e};
        const auto& points = algorithm_.pointOfAddedItem_;
        std::optional<QVLClusterQuadBounds> exactBox;
        if (searchOrderIsFree()) {
            // The grid sorts the points out while it reads them: only those near the edge
            // are looked up again, against the exact box.
            std::vector<std::uint32_t>& border = buffers_->border;
            border.clear();
            algorithm_.grid_.appendIndexesInBounds(
                outer, {box.minX + e, box.minY + e, box.maxX - e, box.maxY - e}, nearby, border);
            for (std::uint32_t item : border) {
                if (!exactBox) {
                    exactBox = searchBox(exactCornersOf(root), margin);
                }
                if (exactBox->contains(points[item])) {
                    nearby.push_back(item);
                }
            }
            return;
        }
        appendIndexesInBounds(outer, nearby);
        std::size_t kept = 0;
        for (std::uint32_t item : nearby) {
            const mk::MapPoint point = points[item];
            bool inside = point.x >= box.minX + e && point.x <= box.maxX - e &&
                          point.y >= box.minY + e && point.y <= box.maxY - e;
            if (!inside) {
                if (!exactBox) {
                    exactBox = searchBox(exactCornersOf(root), margin);
                }
                inside = point.x >= exactBox->minX && point.x <= exactBox->maxX &&
                         point.y >= exactBox->minY && point.y <= exactBox->maxY;
            }
            if (inside) {
                nearby[kept++] = item;
            }
        }
        nearby.resize(kept);
    }

    void appendIndexesInBounds(const QVLClusterQuadBounds& box,
                               std::vector<std::uint32_t>& nearby) const {
        if (searchesGrid()) {
            algorithm_.grid_.appendIndexesInBounds(box, nearby, !searchOrderIsFree());
        } else {
            algorithm_.quadTree_.appendIndexesInBounds(box, nearby);
        }
    }

    // The grid answers as the tree does while the layout is current.
    bool searchesGrid() const { return !algorithm_.layoutStale_ && algorithm_.grid_.isBalanced(); }
    // Whether a grid search may answer in another order than the tree's (ascending place).
    // A root's walk over its neighbours decides each identity on that identity's own state
    // alone, so the order changes nothing but the order in which members join, unless two
    // items share an identity (the first one met stands for it). results() puts the members
    // back into the tree's order.
    bool searchOrderIsFree() const { return identityCount_ == itemCount_ && searchesGrid(); }

    // Whether the neighbour's distance d to the root is greater than the one its identity
    // holds. Fitted distances decide only when they lie further apart than their bounds;
    // otherwise both are taken again from exact corners (then d becomes exact, and so does
    // the identity's distance).
    bool fartherThanHeld(std::uint32_t other, const Neighbour& neighbour, mk::MapPoint rootPoint,
                         IdentityState& state, double& d, bool& dExact) {
        dExact = !neighbour.fitted;
        const bool heldExact = state.measuredBy == kExactDistance;
        if (dExact && heldExact) {
            return d > state.distance;
        }
        const double tolerance = (dExact ? 0 : distanceTolerance(d)) +
                                 (heldExact ? 0 : distanceTolerance(state.distance));
        const double difference = d - state.distance;
        if (difference > tolerance) {
            return true;
        }
        if (-difference > tolerance) {
            return false;
        }
        if (!dExact) {
            d = nearestCornerDistanceSquared(exactCornersOf(other), rootPoint);
            dExact = true;
        }
        if (!heldExact) {
            const mk::MapPoint ownerRootPoint =
                algorithm_.pointOfAddedItem_[clusters_[state.owner].root];
            state.distance =
                nearestCornerDistanceSquared(exactCornersOf(state.measuredBy), ownerRootPoint);
            state.measuredBy = kExactDistance;
        }
        return d > state.distance;
    }

    static double nearestCornerDistanceSquared(const MapCorners& corners, mk::MapPoint point) {
        double smallest = distanceSquared(corners.points[0], point);
        for (std::size_t corner = 1; corner < 4; ++corner) {
            const double d = distanceSquared(corners.points[corner], point);
            if (d < smallest) {
                smallest = d;
            }
        }
        return smallest;
    }

    // Takes the entry as a root unless it is processed; `nearby` is its neighbour search.
    void takeRoot(std::uint32_t root, bool atMaximumZoom,
                  const std::vector<std::uint32_t>& nearby) {
        const Neighbour rootFlags = neighbours_[root];
        const std::uint32_t rootIdentity = rootFlags.identity;
        const bool single = atMaximumZoom || rootFlags.single;
        if (processed_[rootIdentity]) {
            return;
        }
        const double rootArea = rootArea_[root];
        const ScreenBox& rootBox = screenBoxes_[root];
        if (single || nearby.size() == 1) {
            processed_[rootIdentity] = 1;
            identityStates_[rootIdentity].distance = 0.0;
            identityStates_[rootIdentity].measuredBy = kExactDistance;
        }
        const auto cluster = static_cast<std::uint32_t>(clusters_.size());
        clusters_.push_back({root, rootIdentity, members_.size()});
        members_.push_back(root);

        const float ratio = environment_.clusteringMinimumOverlappingRatio;
        const mk::MapPoint rootPoint = algorithm_.pointOfAddedItem_[root];
        for (std::uint32_t other : nearby) {
            const Neighbour neighbour = neighbours_[other];
            if (neighbour.single) {
                continue;
            }
            double d = nearestCornerDistanceSquared(mapCorners_[other], rootPoint);
            const std::uint32_t identity = neighbour.identity;
            IdentityState& state = identityStates_[identity];
            // Without a distance yet the sentinel lets every d through, NaN included.
            bool dExact = true;
            if (fartherThanHeld(other, neighbour, rootPoint, state, d, dExact)) {
                processed_[identity] = 1;  // stays where it is
                continue;
            }
            if (ratio > 0 && !overlapsEnough(screenBoxes_[other], rootBox, rootArea, ratio)) {
                continue;
            }
            // Only an identity with a distance has an owner.
            if (state.owner != kNoCluster) {
                members_[state.positionInOwner] = kNoItem;
            }
            state.distance = d;
            state.measuredBy = dExact ? kExactDistance : other;
            addMember(cluster, other, state, identity);
            processed_[identity] = 1;
        }
    }

    static QVLClusterQuadBounds searchBox(const MapCorners& corners, double margin) {
        double minX = corners.points[0].x;
        double minY = corners.points[0].y;
        double maxX = minX;
        double maxY = minY;
        for (std::size_t corner = 1; corner < 4; ++corner) {
            minX = std::min(minX, corners.points[corner].x);
            minY = std::min(minY, corners.points[corner].y);
            maxX = std::max(maxX, corners.points[corner].x);
            maxY = std::max(maxY, corners.points[corner].y);
        }
        return {minX - margin, minY - margin, maxX + margin, maxY + margin};
    }

    static bool overlapsEnough(const ScreenBox& other, const ScreenBox& root, double rootArea,
                               float ratio) {
        const double area = intersectionAreaForRectangles(other.topLeft, other.bottomRight,
                                                          root.topLeft, root.bottomRight);
        if (area <= 0) {
            return false;
        }
        const auto q = static_cast<float>(area / (other.iconArea + rootArea));
        return q > ratio;
    }

    // Set semantics by identity: an identity already in the cluster (as its root entry or
    // as a member the owner map records) keeps its entry.
    void addMember(std::uint32_t clusterIndex, std::uint32_t item, IdentityState& state,
                   std::uint32_t identity) {
        const Cluster& cluster = clusters_[clusterIndex];
        const bool heldAsMember =
            state.owner == clusterIndex && members_[state.positionInOwner] != kNoItem;
        const bool heldAsRoot =
            cluster.rootIdentity == identity && members_[cluster.firstMember] != kNoItem;
        state.owner = clusterIndex;
        if (heldAsMember) {
            return;
        }
        if (heldAsRoot) {
            state.positionInOwner = cluster.firstMember;
            return;
        }
        state.positionInOwner = members_.size();
        members_.push_back(item);
    }

  public:
    // The clusters of the run, in the order their roots were taken.
    std::vector<QVLMapMarkerClusterItemPtr> results() const {
        std::vector<std::vector<QVLClusterQuadItemPtr>> members(clusters_.size());
        if (searchOrderIsFree()) {
            membersInPlaceOrder(members);
        } else {
            for (std::size_t c = 0; c < clusters_.size(); ++c) {
                const std::size_t end = membersEnd(c);
                members[c].reserve(end - clusters_[c].firstMember);
                for (std::size_t m = clusters_[c].firstMember; m < end; ++m) {
                    if (members_[m] != kNoItem) {
                        members[c].push_back(algorithm_.addedItems_[members_[m]]);
                    }
                }
            }
        }
        std::vector<QVLMapMarkerClusterItemPtr> clusters;
        clusters.reserve(clusters_.size());
        for (std::size_t c = 0; c < clusters_.size(); ++c) {
            clusters.push_back(QVLMapMarkerClusterItem::initWithRootItem(
                algorithm_.addedItems_[clusters_[c].root], std::move(members[c])));
        }
        return clusters;
    }

  private:
    // Each cluster's members as the tree's searches would have met them: the root first,
    // then the others in ascending place (the tree answers in storage order once the layout
    // is current). With one item per identity an item is a member of one cluster at most,
    // so one walk over the places sorts every cluster at once.
    void membersInPlaceOrder(std::vector<std::vector<QVLClusterQuadItemPtr>>& members) const {
        clusterOfItem_.assign(itemCount_, kNoCluster);
        for (std::size_t c = 0; c < clusters_.size(); ++c) {
            const std::size_t first = clusters_[c].firstMember;
            const std::size_t end = membersEnd(c);
            members[c].reserve(end - first);
            if (members_[first] != kNoItem) {
                members[c].push_back(algorithm_.addedItems_[members_[first]]);
            }
            for (std::size_t m = first + 1; m < end; ++m) {
                if (members_[m] != kNoItem) {
                    clusterOfItem_[members_[m]] = static_cast<std::uint32_t>(c);
                }
            }
        }
        for (std::size_t item = 0; item < itemCount_; ++item) {
            if (clusterOfItem_[item] != kNoCluster) {
                members[clusterOfItem_[item]].push_back(algorithm_.addedItems_[item]);
            }
        }
    }

  public:
    // Each cluster's root and member count, in the order of results().
    std::vector<ClusterRoot> roots() const {
        std::vector<ClusterRoot> roots;
        roots.reserve(clusters_.size());
        for (std::size_t c = 0; c < clusters_.size(); ++c) {
            const Cluster& cluster = clusters_[c];
            const std::size_t end = membersEnd(c);
            std::size_t count = 0;
            for (std::size_t m = cluster.firstMember; m < end; ++m) {
                count += members_[m] != kNoItem ? 1 : 0;
            }
            roots.push_back({algorithm_.addedItems_[cluster.root]->marker(), count});
        }
        return roots;
    }

  private:
    // Scratch for results(): the cluster each item is a member of (not as its root).
    mutable std::vector<std::uint32_t> clusterOfItem_;

    std::size_t membersEnd(std::size_t cluster) const {
        return cluster + 1 < clusters_.size() ? clusters_[cluster + 1].firstMember
                                              : members_.size();
    }

    const QVLMapMarkerClusterAlgorithm& algorithm_;
    const Environment& environment_;
    const QVLIndoorMapSDKWrapper* mapWrapper_;
    float zoom_;
    std::size_t itemCount_;
    std::size_t identityCount_;

    // The fit of this pass's screen-to-map projection, its bound doubled, and the exact map
    // corners of fitted items that a decision needed.
    std::optional<QVLClusterScreenToMapFit> fit_;
    double fitError_ = 0;
    std::unordered_map<std::uint32_t, MapCorners> exactCorners_;

    std::shared_ptr<PassBuffers> buffers_;
    std::vector<MarkerFootprint>& footprints_ = buffers_->footprints;
    std::vector<MapCorners>& mapCorners_ = buffers_->mapCorners;
    std::vector<ScreenBox>& screenBoxes_ = buffers_->screenBoxes;
    std::vector<Neighbour>& neighbours_ = buffers_->neighbours;
    std::vector<double>& rootArea_ = buffers_->rootArea;
    std::vector<std::uint8_t>& processed_ = buffers_->processed;
    std::vector<IdentityState>& identityStates_ = buffers_->identityStates;
    std::vector<Cluster>& clusters_ = buffers_->clusters;
    std::vector<std::uint32_t>& members_ = buffers_->members;
    std::vector<Candidate>& candidates_ = buffers_->candidates;
    std::vector<mk::MapPoint>& positionMapPoints_ = buffers_->positionMapPoints;
};

std::vector<QVLMapMarkerClusterItemPtr> QVLMapMarkerClusterAlgorithm::clustersForZoom(
    float zoom) const {
    return clustersForZoom(zoom, environmentOf(mapView()));
}

std::vector<QVLMapMarkerClusterItemPtr> QVLMapMarkerClusterAlgorithm::clustersForZoom(
    float zoom, const Environment& environment) const {
    Pass pass(*this, zoom, environment);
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
    Pass pass(*this, zoom, environment);
    pass.run();
    return pass.roots();
}
