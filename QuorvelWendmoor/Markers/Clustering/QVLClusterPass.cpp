#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>

#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterCornerProjection.h"
#include "QuorvelWendmoor/Utils/QVLMemoryPrefetch.h"

// The members called for every marker, root or neighbour are defined `inline`, as they
// would be inside the class: the optimiser then weighs them into their callers as readily.

namespace {

// How far into a marker object a pass reads, for the library's own markers (which keep
// those fields first): the lines to ask for ahead of the reads.
constexpr std::size_t kBytesReadByPass = 96;

}  // namespace

QVLClusterPass::QVLClusterPass(const QVLMapMarkerClusterAlgorithm& algorithm, float zoom,
                               const Environment& environment)
    : algorithm_(algorithm),
      environment_(environment),
      mapWrapper_(environment.mapWrapper.get()),
      zoom_(zoom),
      itemCount_(algorithm.addedItems_.size()),
      identityCount_(algorithm.identityByHash_.size()),
      buffers_(algorithm.spareBuffers_ ? std::move(algorithm.spareBuffers_)
                                       : std::make_shared<QVLClusterPassBuffers>()) {}

QVLClusterPass::~QVLClusterPass() {
    algorithm_.spareBuffers_ = std::move(buffers_);
}

void QVLClusterPass::run() {
    if (algorithm_.clusterItems_.empty()) {
        // The kept arrays still hold the last pass's clusters.
        clusters_.clear();
        members_.clear();
        return;
    }
    prepare();
    const bool atMaximumZoom = QVLMapMarkerClusterAlgorithm::cameraIsAtMaximumZoom(environment_);
    const std::vector<RootEntry>& order = rootOrder(atMaximumZoom);
    walk(order, atMaximumZoom, QVLMapMarkerClusterAlgorithm::searchMarginForZoom(zoom_));
}

// --- reading and projecting the markers ---------------------------------------------------

// Reads every marker once and projects all of them in one batch: every item of a pass is a
// root or a neighbour of one, so every corner record is needed.
void QVLClusterPass::prepare() {
    rootArea_.resize(itemCount_);
    neighbours_.resize(itemCount_);
    footprints_.resize(itemCount_);
    mapCorners_.resize(itemCount_);
    screenBoxes_.resize(itemCount_);
    const bool screenFromFit = fitProjection();
    positionMapPoints_.resize(screenFromFit ? itemCount_ : 0);
    readAndProjectMarkers(screenFromFit);
    resetWalkState();
}

bool QVLClusterPass::fitProjection() {
    const double searchMargin = QVLMapMarkerClusterAlgorithm::searchMarginForZoom(zoom_);
    if (itemCount_ >= kFewestFittedMarkers && mapWrapper_) {
        fit_ = fitScreenToMap(*mapWrapper_, searchMargin);
    }
    // Without the overlap test no screen corner is read, so the fit's inverse may place the
    // markers on the screen from the map points their items keep.
    const bool screenFromFit = fit_ && !(environment_.clusteringMinimumOverlappingRatio > 0) &&
                               fitInverse(*fit_, *mapWrapper_, searchMargin);
    // A fitted value is within fitError_ of the exact one on each axis; twice the bound
    // also covers the rounding of what is computed from either.
    fitError_ = fit_ ? 2 * (fit_->errorBound() +
                            (screenFromFit ? fit_->slope() * fit_->inverseErrorBound() : 0.0))
                     : 0.0;
    return screenFromFit;
}

// The markers are read in the order of their items' places, so each block of records is
// written side by side.
void QVLClusterPass::readAndProjectMarkers(bool screenFromFit) {
    const auto& markerAt = algorithm_.markerAtPlace_;
    QVLClusterCornerProjection::readAndProject(
        footprints_,
        [this, &markerAt, screenFromFit](std::size_t first, std::size_t last) {
            QVLMemoryPrefetch::visitAskingAhead<kBytesReadByPass>(
                first, last, markerAt.size(), [&](std::size_t i) { return markerAt[i]; },
                [&](std::size_t i) { readMarkerAtPlace(i, screenFromFit); });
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
}

inline void QVLClusterPass::readMarkerAtPlace(std::size_t i, bool screenFromFit) {
    const QVLIndoorMapsMarkerWrapper& marker = *algorithm_.markerAtPlace_[i];
    const std::uint8_t single = QVLMapMarkerClusterAlgorithm::isSingleClusterItem(marker) ? 1 : 0;
    const std::uint8_t selected = marker.markerState() == QVLIndoorMapMarkerStateSelected ? 1 : 0;
    readFootprint(marker, footprints_[i], rootArea_[i]);
    neighbours_[i] = {algorithm_.identityOfAddedItem_[i], single, selected, 0};
    if (screenFromFit) {
        // A marker still at the position its item was made at has that item's map point; a
        // moved one is projected exactly.
        positionMapPoints_[i] =
            sameBits(footprints_[i].position, algorithm_.coordinateOfAddedItem_[i])
                ? algorithm_.pointOfAddedItem_[i]
                : mk::MapPoint{std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::quiet_NaN()};
    }
}

void QVLClusterPass::resetWalkState() {
    candidates_.resize(kCandidatesAhead);
    processed_.assign(identityCount_, 0);
    identityStates_.assign(identityCount_, {kNoDistance, 0, kNoCluster, kExactDistance});
    members_.clear();
    members_.reserve(itemCount_);
    clusters_.clear();
    clusters_.reserve(itemCount_ / 4 + 1);
}

// The screen-to-map fit over the largest of a few rectangles around the view that it
// passes, bounded well below anything a search can tell: a point or a distance within its
// bound of a decision is decided again on exact corners.
std::optional<QVLClusterScreenToMapFit> QVLClusterPass::fitScreenToMap(
    const QVLIndoorMapSDKWrapper& map, double searchMargin) {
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
        const cg::Rect area{-views * size.width, -views * size.height, (2 * views + 1) * size.width,
                            (2 * views + 1) * size.height};
        if (auto fit = QVLClusterScreenToMapFit::fit(area, exact, searchMargin * 1e-5)) {
            return fit;
        }
    }
    return std::nullopt;
}

// Checks the inverse of the fit against the map adapter's exact projections, bounded so
// that what it adds to the map corners' bound stays as far below anything a search can tell
// as the fit's own bound.
bool QVLClusterPass::fitInverse(QVLClusterScreenToMapFit& fit, const QVLIndoorMapSDKWrapper& map,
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

inline bool QVLClusterPass::sameBits(const cl::LocationCoordinate2D& a,
                                     const cl::LocationCoordinate2D& b) {
    return std::bit_cast<std::uint64_t>(a.latitude) == std::bit_cast<std::uint64_t>(b.latitude) &&
           std::bit_cast<std::uint64_t>(a.longitude) == std::bit_cast<std::uint64_t>(b.longitude);
}

// The marker's footprint and root area from one reading of its dimensions: what
// footprintOfMarker and rootAreaOfMarker answer.
inline void QVLClusterPass::readFootprint(const QVLIndoorMapsMarkerWrapper& marker,
                                          QVLClusterMarkerFootprint& footprint, double& rootArea) {
    footprint = QVLClusterMarkerFootprint{};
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

// --- the root order and the walk ----------------------------------------------------------

// Selected markers, then single ones, then the rest, each in priority order; at the top
// zoom the priority order alone. Written into the kept arrays.
const std::vector<QVLClusterPass::RootEntry>& QVLClusterPass::rootOrder(bool atMaximumZoom) {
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

// Takes the roots in `order`. A root's data and its neighbours' lie anywhere in the
// per-item arrays, and most entries of the order are no root at all (a root before them
// took them), so the walk looks ahead over the entries still unprocessed, which will most
// likely be roots: for the next kCandidatesAhead of them it asks for their own lines, and
// for the first kCandidatesSearched it already searches their neighbours and asks for the
// neighbours' lines. A search reads nothing the walk changes, so an early one is the search
// takeRoot would make; an entry that a root takes meanwhile simply drops it.
inline void QVLClusterPass::walk(const std::vector<RootEntry>& order, bool atMaximumZoom,
                                 double margin) {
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

// Asks for the grid cells that the item's neighbour search will read.
inline void QVLClusterPass::prefetchSearchCells(std::uint32_t item, double margin) const {
    if (!searchesGrid()) {
        return;
    }
    const QVLClusterQuadBounds box = searchBox(mapCorners_[item], margin);
    const double e = neighbours_[item].fitted ? fitError_ : 0.0;
    algorithm_.grid_.prefetchCellsInBounds(
        {box.minX - e, box.minY - e, box.maxX + e, box.maxY + e});
}

// What the walk reads of a neighbour (the overlap test's screen box aside). Always inlined,
// like prefetchItem: a function that only prefetches looks free of effects to the
// optimiser, which then drops the calls to it.
inline void QVLClusterPass::prefetchNeighbour(std::uint32_t item) const {
    __builtin_prefetch(&mapCorners_[item]);
    __builtin_prefetch(&neighbours_[item]);
    // Identities are numbered in the items' order, so with markers of distinct hashes (the
    // usual case) an item's identity is its own index: a hint, read only then.
    if (item < identityStates_.size()) {
        __builtin_prefetch(&identityStates_[item]);
    }
}

inline void QVLClusterPass::prefetchItem(std::uint32_t item) const {
    __builtin_prefetch(&mapCorners_[item]);
    __builtin_prefetch(&screenBoxes_[item]);
    __builtin_prefetch(&neighbours_[item]);
    __builtin_prefetch(&rootArea_[item]);
    __builtin_prefetch(&algorithm_.pointOfAddedItem_[item]);
}

// The items whose points lie in the root's icon rectangle grown by the margin, in the
// tree's order. With fitted corners the box is searched grown by the fit's bound, and a
// point that close to its edge is decided by the exact box.
inline void QVLClusterPass::searchNeighbours(std::uint32_t root, double margin,
                                             std::vector<std::uint32_t>& nearby) {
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
        // The grid sorts the points out while it reads them: only those near the edge are
        // looked up again, against the exact box.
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

inline void QVLClusterPass::appendIndexesInBounds(const QVLClusterQuadBounds& box,
                                                  std::vector<std::uint32_t>& nearby) const {
    if (searchesGrid()) {
        algorithm_.grid_.appendIndexesInBounds(box, nearby, !searchOrderIsFree());
    } else {
        algorithm_.quadTree_.appendIndexesInBounds(box, nearby);
    }
}

// The grid answers as the tree does while the layout is current.
inline bool QVLClusterPass::searchesGrid() const {
    return !algorithm_.layoutStale_ && algorithm_.grid_.isBalanced();
}

// Whether a grid search may answer in another order than the tree's (ascending place). A
// root's walk over its neighbours decides each identity on that identity's own state
// alone, so the order changes nothing but the order in which members join, unless two items
// share an identity (the first one met stands for it). results() puts the members back into
// the tree's order.
inline bool QVLClusterPass::searchOrderIsFree() const {
    return identityCount_ == itemCount_ && searchesGrid();
}

// Takes the entry as a root unless it is processed; `nearby` is its neighbour search.
inline void QVLClusterPass::takeRoot(std::uint32_t root, bool atMaximumZoom,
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

// Whether the neighbour's distance d to the root is greater than the one its identity
// holds. Fitted distances decide only when they lie further apart than their bounds;
// otherwise both are taken again from exact corners (then d becomes exact, and so does the
// identity's distance).
inline bool QVLClusterPass::fartherThanHeld(std::uint32_t other, const Neighbour& neighbour,
                                            mk::MapPoint rootPoint, IdentityState& state, double& d,
                                            bool& dExact) {
    dExact = !neighbour.fitted;
    const bool heldExact = state.measuredBy == kExactDistance;
    if (dExact && heldExact) {
        return d > state.distance;
    }
    const double tolerance =
        (dExact ? 0 : distanceTolerance(d)) + (heldExact ? 0 : distanceTolerance(state.distance));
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

// Set semantics by identity: an identity already in the cluster (as its root entry or as a
// member the owner map records) keeps its entry.
inline void QVLClusterPass::addMember(std::uint32_t clusterIndex, std::uint32_t item,
                                      IdentityState& state, std::uint32_t identity) {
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

// The exact map corners of an item (projected on demand for a fitted one).
inline const QVLClusterPass::MapCorners& QVLClusterPass::exactCornersOf(std::uint32_t item) {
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
        QVLClusterCornerProjection::projectBlock(
            std::span<const QVLClusterMarkerFootprint>(footprints_).subspan(item, 1), 0,
            mapWrapper_, nullptr, store);
    }
    return entry->second;
}

// How far a squared distance computed from fitted corners may lie from the exact one: each
// corner is within fitError_ of its place on each axis.
inline double QVLClusterPass::distanceTolerance(double d) const {
    const double e = fitError_;
    return 3 * e * std::sqrt(std::abs(d)) + 12 * e * e + 1e-14 * std::abs(d);
}

inline double QVLClusterPass::nearestCornerDistanceSquared(const MapCorners& corners,
                                                           mk::MapPoint point) {
    double smallest = QVLMapMarkerClusterAlgorithm::distanceSquared(corners.points[0], point);
    for (std::size_t corner = 1; corner < 4; ++corner) {
        const double d =
            QVLMapMarkerClusterAlgorithm::distanceSquared(corners.points[corner], point);
        if (d < smallest) {
            smallest = d;
        }
    }
    return smallest;
}

inline QVLClusterQuadBounds QVLClusterPass::searchBox(const MapCorners& corners, double margin) {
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

inline bool QVLClusterPass::overlapsEnough(const ScreenBox& other, const ScreenBox& root,
                                           double rootArea, float ratio) {
    const double area = QVLMapMarkerClusterAlgorithm::intersectionAreaForRectangles(
        other.topLeft, other.bottomRight, root.topLeft, root.bottomRight);
    if (area <= 0) {
        return false;
    }
    const auto q = static_cast<float>(area / (other.iconArea + rootArea));
    return q > ratio;
}

// --- the answer ---------------------------------------------------------------------------

std::vector<QVLMapMarkerClusterItemPtr> QVLClusterPass::results() const {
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

// Each cluster's members as the tree's searches would have met them: the root first, then
// the others in ascending place (the tree answers in storage order once the layout is
// current). With one item per identity an item is a member of one cluster at most, so one
// walk over the places sorts every cluster at once.
void QVLClusterPass::membersInPlaceOrder(
    std::vector<std::vector<QVLClusterQuadItemPtr>>& members) const {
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

std::vector<QVLClusterPass::ClusterRoot> QVLClusterPass::roots() const {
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

inline std::size_t QVLClusterPass::membersEnd(std::size_t cluster) const {
    return cluster + 1 < clusters_.size() ? clusters_[cluster + 1].firstMember : members_.size();
}
