#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterMarkerFootprint.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPointGrid.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPrioritySort.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterItem.h"
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadTree.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerLayerServices.h"

struct QVLClusterPassBuffers;

// Where a marker's icon lies: its corners top left, top right, bottom right, bottom left
// as map points and as screen points, and the icon size in screen points.
struct QVLMapMarkerCornerRecord {
    std::array<mk::MapPoint, 4> mapPoints{};
    std::array<cg::Point, 4> screenPoints{};
    cg::Size size{};
};

// Decides which markers are drawn and which hide under another marker that then carries a
// count. Markers are taken as cluster roots in priority order (selected markers and markers
// that do not cluster first, below the top zoom); a root's icon rectangle on screen, grown
// by a margin, catches the positions of its neighbours; a neighbour goes to the root whose
// point is closest to one of its corners, and an overlap ratio may demand real overlap.
// Main thread only.
//
// A pass reads only the markers and its environment (map adapter, top zoom, overlap
// ratio), so it runs without the map view; clustersForZoom(zoom) takes the environment
// from the marker layer.
class QVLMapMarkerClusterAlgorithm {
  public:
    // What a clustering pass reads besides the markers.
    struct Environment {
        // Projections, the current camera and the backend's top zoom; null answers zeros.
        QVLIndoorMapSDKWrapperPtr mapWrapper;
        // The map view's `maxZoomLevel`.
        float maxZoomLevel = 0.0f;
        // The host's `clusteringMinimumOverlappingRatio`; 0 or less: no overlap test.
        float clusteringMinimumOverlappingRatio = 0.0f;
    };

    QVLMapMarkerClusterAlgorithm() = default;

    // The marker layer; held weakly.
    std::shared_ptr<QVLIndoorMapMarkerLayerServices> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapMarkerLayerServices>& mapView) {
        mapView_ = mapView;
    }
    const QVLClusterQuadTree& quadTree() const { return quadTree_; }
    // The markers of the current run; in priority order after sortClusterItemsByPriority.
    const std::vector<QVLClusterQuadItemPtr>& clusterItems() const { return clusterItems_; }

    // Stores the marker for the next runs (null is ignored).
    void addMarker(const QVLIndoorMapsMarkerWrapperPtr& marker);
    // Takes every stored marker's map marker off the map and forgets the markers. The
    // arrays kept for the next run give their memory back when they have room for more
    // than kKeptCapacityFactor times the markers forgotten.
    void clearItems();
    static constexpr std::size_t kKeptCapacityFactor = 4;
    // The most items any array kept between runs has room for.
    std::size_t keptItemCapacity() const;
    // Orders the markers by the host's comparator when its data source has one, else by
    // descending `markerPriority`. Any comparator answers are safe: the sort stays in
    // bounds and ends; ties have no fixed order.
    void sortClusterItemsByPriority();
    void sortClusterItemsByPriority(const QVLIndoorMapMarkerComparator& comparator);

    // One clustering pass at `zoom` with the marker layer's environment (an empty
    // environment without layer).
    std::vector<QVLMapMarkerClusterItemPtr> clustersForZoom(float zoom) const;
    // One clustering pass at `zoom`. Clusters in the order their roots were taken.
    std::vector<QVLMapMarkerClusterItemPtr> clustersForZoom(float zoom,
                                                            const Environment& environment) const;
    // A cluster as the map shows it: the root's marker and the number of members, the root
    // included.
    struct ClusterRoot {
        QVLIndoorMapsMarkerWrapperPtr marker;
        std::size_t count = 0;
    };
    // The pass of clustersForZoom answering only each cluster's root and count (what a run
    // puts on the map), in the same order, without building the member sets.
    std::vector<ClusterRoot> clusterRootsForZoom(float zoom) const;
    std::vector<ClusterRoot> clusterRootsForZoom(float zoom, const Environment& environment) const;
    // The environment the marker layer gives.
    static Environment environmentOf(const std::shared_ptr<QVLIndoorMapMarkerLayerServices>& layer);

    // --- the pass's arithmetic, shared with anything that must agree with it
    using MarkerFootprint = QVLClusterMarkerFootprint;
    static MarkerFootprint footprintOfMarker(const QVLIndoorMapsMarkerWrapper& marker);
    static QVLMapMarkerCornerRecord calculateCornerPositionsForMarker(
        const QVLIndoorMapsMarkerWrapper& marker, const QVLIndoorMapSDKWrapper* mapWrapper);
    // The corner records of many markers (records[i] for footprints[i]), projected through
    // the map adapter's batch calls under one camera; each equals the record of
    // calculateCornerPositionsForMarker. Large batches are shared over the thread pool when
    // the adapter gives a projection snapshot (the call still returns with every record).
    static void calculateCornerPositions(std::span<const MarkerFootprint> footprints,
                                         const QVLIndoorMapSDKWrapper* mapWrapper,
                                         std::span<QVLMapMarkerCornerRecord> records);
    static double distanceSquared(const mk::MapPoint& a, const mk::MapPoint& b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    }
    // The smallest squared distance from one of the corners to the point.
    static double minimumCornerDistanceSquared(const std::array<mk::MapPoint, 4>& corners,
                                               const mk::MapPoint& point);
    // The overlap of two rectangles given by their minimum and maximum corners: 0 when
    // apart (touching counts as apart). Where one rectangle lies within the other on an
    // axis, the length taken is the inner maximum minus the outer minimum, which is more
    // than the overlap; the ratio setting is tuned to that.
    static double intersectionAreaForRectangles(cg::Point aMin, cg::Point aMax, cg::Point bMin,
                                                cg::Point bMax);
    // True when the marker does not take part in clustering.
    static bool isSingleClusterItem(const QVLIndoorMapsMarkerWrapper& marker) {
        return !marker.shouldClusterMarker();
    }
    // Half the width, in map points, of the 30-pixel search margin at that zoom.
    static double searchMarginForZoom(float zoom);
    // Whether the camera stands at the top zoom (the smaller of the backend's and the map
    // view's), within 0.001.
    static bool cameraIsAtMaximumZoom(const Environment& environment);
    // Icon area of a root: its dimensions when it answers them, else 50 x 50.
    static double rootAreaOfMarker(const QVLIndoorMapsMarkerWrapper& marker);

  private:
    // A pass reads the markers of the run as they are stored, and borrows the kept arrays.
    friend class QVLClusterPass;

    std::weak_ptr<QVLIndoorMapMarkerLayerServices> mapView_;
    QVLClusterQuadTree quadTree_;
    std::vector<QVLClusterQuadItemPtr> clusterItems_;
    // Stores the items in the order a search of the whole tree meets them (leaf by leaf),
    // and numbers the identities in that order, so the neighbours a search finds sit side by
    // side in the pass's arrays. Changes storage only: the sorted order, the tree's search
    // order and so every result stay as they are.
    void layOutInLeafOrder();

    // Every stored item in storage order (the pass's per-item arrays follow this order; an
    // item's indexInAlgorithm is its place here and the tree answers these places): the
    // order added, laid out in leaf order by each sort after markers were added; its
    // identity class (items with equal hashes share one) and the number of classes.
    std::vector<QVLClusterQuadItemPtr> addedItems_;
    std::vector<std::uint32_t> identityOfAddedItem_;
    // Each stored item's map point and marker, in the same order (an item's point never
    // changes).
    std::vector<mk::MapPoint> pointOfAddedItem_;
    // The position each point was taken from: a marker still there needs no new map point.
    std::vector<cl::LocationCoordinate2D> coordinateOfAddedItem_;
    std::vector<const QVLIndoorMapsMarkerWrapper*> markerAtPlace_;
    std::unordered_map<std::size_t, std::uint32_t> identityByHash_;
    // Position in addedItems_ of each entry of clusterItems_.
    std::vector<std::uint32_t> addedIndexOfClusterItem_;
    // Every stored item's marker and place in addedItems_, in the order added, which is
    // mostly the order of their memory: the priority sort reads the markers in this order.
    using AddedMarker = QVLClusterPrioritySort::AddedMarker;
    std::vector<AddedMarker> markersInAddedOrder_;
    // Whether markers were added since the last layout.
    bool layoutStale_ = false;
    // The points of the tree's items by their place in addedItems_, made by the layout: it
    // answers a search as the tree does while the layout is current.
    QVLClusterPointGrid grid_;
    // The arrays of the last pass, lent to the next one (a pass takes them while it runs).
    mutable std::shared_ptr<QVLClusterPassBuffers> spareBuffers_;
    // The priority order, with the arrays of the last sort kept for the next one.
    QVLClusterPrioritySort prioritySort_;
};
