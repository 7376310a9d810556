#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterMarkerFootprint.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPassBuffers.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterScreenToMapFit.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterAlgorithm.h"
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadBounds.h"

// One clustering pass over the markers an algorithm holds. Per-item data lives in arrays
// indexed by the item's position in the algorithm's storage, per-identity data (items of
// equal hash share it) in arrays indexed by the identity, so nothing is looked up by hash
// during the pass. Every marker is read once and its corner record computed once per pass,
// all in one batch of projections. A neighbour that the walk drops is simply not marked;
// the neighbours the walk keeps are marked processed as it goes, which is what marking them
// after the walk gives, since the walk does not read that mark. The pass borrows the
// algorithm's kept arrays while it lives.
class QVLClusterPass {
  public:
    using Environment = QVLMapMarkerClusterAlgorithm::Environment;
    using ClusterRoot = QVLMapMarkerClusterAlgorithm::ClusterRoot;

    QVLClusterPass(const QVLMapMarkerClusterAlgorithm& algorithm, float zoom,
                   const Environment& environment);
    ~QVLClusterPass();
    QVLClusterPass(const QVLClusterPass&) = delete;
    QVLClusterPass& operator=(const QVLClusterPass&) = delete;

    // Takes every root; results() or roots() then read the clusters.
    void run();
    // The clusters of the run, in the order their roots were taken.
    std::vector<QVLMapMarkerClusterItemPtr> results() const;
    // Each cluster's root and member count, in the order of results().
    std::vector<ClusterRoot> roots() const;

  private:
    using Cluster = QVLClusterPassBuffers::Cluster;
    using MapCorners = QVLClusterPassBuffers::MapCorners;
    using Neighbour = QVLClusterPassBuffers::Neighbour;
    using ScreenBox = QVLClusterPassBuffers::ScreenBox;
    using Candidate = QVLClusterPassBuffers::Candidate;
    using IdentityState = QVLClusterPassBuffers::IdentityState;
    using RootEntry = QVLClusterPassBuffers::RootEntry;
    static constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoCluster = 0xFFFFFFFFu;
    static constexpr std::uint32_t kExactDistance = 0xFFFFFFFFu;
    // Passes from this many markers on fit the screen-to-map projection (a fit costs about
    // a hundred exact projections).
    static constexpr std::size_t kFewestFittedMarkers = 256;
    // The distance of an identity no root has measured yet: no d is greater.
    static constexpr double kNoDistance = std::numeric_limits<double>::infinity();
    // The walk's look-ahead: entries of the root order whose lines are asked for, the first
    // of them searched already, and the ones after those whose search cells are asked for
    // (a search mostly waits for the grid's cells, which lie anywhere in its arrays).
    static constexpr std::size_t kCandidatesAhead = 12;
    static constexpr std::size_t kCandidatesSearched = 4;
    static constexpr std::size_t kCandidatesWithCellsRequested = 4;

    // --- reading and projecting the markers
    void prepare();
    // Fits the screen-to-map projection when the pass is large enough, and its inverse when
    // no screen corner is read; true when screen positions come from the inverse.
    bool fitProjection();
    void readAndProjectMarkers(bool screenFromFit);
    void readMarkerAtPlace(std::size_t place, bool screenFromFit);
    void resetWalkState();
    static std::optional<QVLClusterScreenToMapFit> fitScreenToMap(const QVLIndoorMapSDKWrapper& map,
                                                                  double searchMargin);
    static bool fitInverse(QVLClusterScreenToMapFit& fit, const QVLIndoorMapSDKWrapper& map,
                           double searchMargin);
    static bool sameBits(const cl::LocationCoordinate2D& a, const cl::LocationCoordinate2D& b);
    static void readFootprint(const QVLIndoorMapsMarkerWrapper& marker,
                              QVLClusterMarkerFootprint& footprint, double& rootArea);

    // --- the root order and the walk
    const std::vector<RootEntry>& rootOrder(bool atMaximumZoom);
    void walk(const std::vector<RootEntry>& order, bool atMaximumZoom, double margin);
    [[gnu::always_inline]] void prefetchSearchCells(std::uint32_t item, double margin) const;
    [[gnu::always_inline]] void prefetchNeighbour(std::uint32_t item) const;
    [[gnu::always_inline]] void prefetchItem(std::uint32_t item) const;
    void searchNeighbours(std::uint32_t root, double margin, std::vector<std::uint32_t>& nearby);
    void appendIndexesInBounds(const QVLClusterQuadBounds& box,
                               std::vector<std::uint32_t>& nearby) const;
    bool searchesGrid() const;
    bool searchOrderIsFree() const;
    void takeRoot(std::uint32_t root, bool atMaximumZoom, const std::vector<std::uint32_t>& nearby);
    bool fartherThanHeld(std::uint32_t other, const Neighbour& neighbour, mk::MapPoint rootPoint,
                         IdentityState& state, double& d, bool& dExact);
    void addMember(std::uint32_t clusterIndex, std::uint32_t item, IdentityState& state,
                   std::uint32_t identity);
    const MapCorners& exactCornersOf(std::uint32_t item);
    double distanceTolerance(double d) const;
    static double nearestCornerDistanceSquared(const MapCorners& corners, mk::MapPoint point);
    static QVLClusterQuadBounds searchBox(const MapCorners& corners, double margin);
    static bool overlapsEnough(const ScreenBox& other, const ScreenBox& root, double rootArea,
                               float ratio);

    // --- the answer
    void membersInPlaceOrder(std::vector<std::vector<QVLClusterQuadItemPtr>>& members) const;
    std::size_t membersEnd(std::size_t cluster) const;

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
    // Scratch for results(): the cluster each item is a member of (not as its root).
    mutable std::vector<std::uint32_t> clusterOfItem_;

    std::shared_ptr<QVLClusterPassBuffers> buffers_;
    std::vector<QVLClusterMarkerFootprint>& footprints_ = buffers_->footprints;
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
