/*
 * Builds marker clusters the slow, literal way so tests and the benchmark can check
 * QVLMapMarkerClusterAlgorithm against it. clustersForZoom orders the algorithm's items (selected,
 * then single, then the rest, unless the camera is at maximum zoom), and for each root not yet
 * processed searches the quad tree in a box around the root's corner map points grown by the
 * zoom's margin. Nearby non-single markers join the root's cluster when no earlier root is closer
 * and, if a minimum ratio is set, when their screen rectangles overlap enough, moving out of a
 * farther earlier cluster if needed. cornerRecord computes each marker's rectangle; comparable,
 * inRootOrder and rootsAndCounts reduce results to hashes for comparison.
 */
#pragma once

// The clustering pass written as plain steps, with none of the algorithm's shortcuts: maps
// keyed by hash, a processed set, a corner record for every root that finds a marker, and
// a search result that shrinks as neighbours drop out. Tests and the benchmark compare the
// algorithm's clusters against it.

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterAlgorithm.h"

namespace reference {

// The corner record as the steps compute it: one projection to the screen, four back, each
// back to a map point, one call each.
inline QVLMapMarkerCornerRecord cornerRecord(const QVLIndoorMapsMarkerWrapper& marker,
                                             const QVLIndoorMapSDKWrapper* map) {
    // Markers that don't report dimensions or an anchor use the default size and a centred anchor.
    float width = kDefaultMarkerWidth;
    float height = kDefaultMarkerHeight;
    if (marker.respondsToMarkerDimensions()) {
        width = static_cast<float>(marker.markerDimensions().width);
        height = static_cast<float>(marker.markerDimensions().height);
    }
    const cg::Point anchor =
        marker.respondsToMarkerAnchor() ? marker.markerAnchor() : cg::Point{0.5, 0.5};
    const cg::Point p =
        map ? map->projectionPointForCoordinate(marker.markerPosition()) : cg::Point{};
    // For example a 40 x 40 marker with anchor (0.5, 0.5) projected to (100, 200) gives left 80,
    // top 180, right 120, bottom 220.
    const double left = p.x - anchor.x * width;
    const double top = p.y - anchor.y * height;
    const double right = left + width;
    const double bottom = top + height;
    QVLMapMarkerCornerRecord record;
    // Corner order is top-left, top-right, bottom-right, bottom-left; indices 0 and 2 are the
    // opposite corners used for the overlap test below.
    record.screenPoints = {cg::Point{left, top}, cg::Point{right, top}, cg::Point{right, bottom},
                           cg::Point{left, bottom}};
    // Each corner is projected back on its own; with no map every corner comes from a default
    // coordinate.
    for (std::size_t corner = 0; corner < 4; ++corner) {
        record.mapPoints[corner] = mk::MapPointForCoordinate(
            map ? map->projectionCoordinateForPoint(record.screenPoints[corner])
                : cl::LocationCoordinate2D{});
    }
    record.size = {width, height};
    return record;
}

inline std::vector<QVLMapMarkerClusterItemPtr> clustersForZoom(
    const QVLMapMarkerClusterAlgorithm& algorithm, float zoom,
    const QVLMapMarkerClusterAlgorithm::Environment& environment) {
    using Algorithm = QVLMapMarkerClusterAlgorithm;
    const QVLIndoorMapSDKWrapper* map = environment.mapWrapper.get();
    std::vector<QVLMapMarkerClusterItemPtr> result;
    std::unordered_set<std::size_t> processed;
    std::unordered_map<std::size_t, double> distance;
    std::unordered_map<std::size_t, QVLMapMarkerClusterItemPtr> owner;

    // At maximum zoom the order is left as the algorithm gives it and every root counts as single.
    const bool atMax = Algorithm::cameraIsAtMaximumZoom(environment);
    std::vector<QVLClusterQuadItemPtr> order = algorithm.clusterItems();
    if (!atMax) {
        std::vector<QVLClusterQuadItemPtr> selected, singles, rest;
        for (const auto& item : order) {
            if (item->marker()->markerState() == QVLIndoorMapMarkerStateSelected) {
                selected.push_back(item);
            } else if (Algorithm::isSingleClusterItem(*item->marker())) {
                singles.push_back(item);
            } else {
                rest.push_back(item);
            }
        }
        // Reordering keeps each group's own order; with no selected or single items the order is
        // unchanged.
        if (!selected.empty() || !singles.empty()) {
            order = selected;
            order.insert(order.end(), singles.begin(), singles.end());
            order.insert(order.end(), rest.begin(), rest.end());
        }
    }
    // The margin is added to map-point bounds, so it widens the search box on all four sides.
    const double r = Algorithm::searchMarginForZoom(zoom);

    for (const auto& root : order) {
        const bool single = atMax || Algorithm::isSingleClusterItem(*root->marker());
        if (processed.count(root->hash())) {
            continue;
        }
        const double rootArea = Algorithm::rootAreaOfMarker(*root->marker());
        const QVLMapMarkerCornerRecord c = cornerRecord(*root->marker(), map);
        // Back-projected corners need not form an axis-aligned box, so the box takes the minimum
        // and maximum of all four.
        QVLClusterQuadBounds box{c.mapPoints[0].x, c.mapPoints[0].y, c.mapPoints[0].x,
                                 c.mapPoints[0].y};
        for (const auto& p : c.mapPoints) {
            box.minX = std::min(box.minX, p.x);
            box.minY = std::min(box.minY, p.y);
            box.maxX = std::max(box.maxX, p.x);
            box.maxY = std::max(box.maxY, p.y);
        }
        box = {box.minX - r, box.minY - r, box.maxX + r, box.maxY + r};
        std::vector<QVLClusterQuadItemPtr> nearby = algorithm.quadTree().searchWithBounds(box);
        // A single or lone root is processed now with distance 0, so a later root can take it only
        // at distance 0; other roots become processed only if they survive in their own nearby
        // list.
        if (single || nearby.size() == 1) {
            processed.insert(root->hash());
            distance[root->hash()] = 0.0;
        }
        // Each unprocessed root yields one cluster, even if no marker joins it.
        auto cluster = QVLMapMarkerClusterItem::initWithRootItem(root);
        result.push_back(cluster);

        std::size_t i = 0;
        while (i < nearby.size()) {
            const auto other = nearby[i];
            // Single markers never join a cluster and are dropped, so this root doesn't mark them
            // processed.
            if (Algorithm::isSingleClusterItem(*other->marker())) {
                nearby.erase(nearby.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const QVLMapMarkerCornerRecord oc = cornerRecord(*other->marker(), map);
            // The squared smallest distance from the other marker's corner map points to the
            // root's point.
            const double d = Algorithm::minimumCornerDistanceSquared(oc.mapPoints, root->point());
            const auto known = distance.find(other->hash());
            // A marker already held by a root at a smaller distance stays where it is but remains
            // in nearby, so it is still marked processed below; an equal distance lets this root
            // take it.
            if (known != distance.end() && d > known->second) {
                ++i;
                continue;
            }
            if (environment.clusteringMinimumOverlappingRatio > 0) {
                const double area = Algorithm::intersectionAreaForRectangles(
                    oc.screenPoints[0], oc.screenPoints[2], c.screenPoints[0], c.screenPoints[2]);
                if (area <= 0) {
                    nearby.erase(nearby.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                const auto q =
                    static_cast<float>(area / (oc.size.width * oc.size.height + rootArea));
                // Written as a negation so that q equal to the ratio and a NaN q from zero areas
                // are both rejected.
                if (!(q > environment.clusteringMinimumOverlappingRatio)) {
                    nearby.erase(nearby.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
            }
            if (known != distance.end()) {
                const auto previous = owner.find(other->hash());
                if (previous != owner.end()) {
                    // The marker leaves the farther cluster that held it before joining this one.
                    previous->second->removeItem(*other);
                }
            }
            distance[other->hash()] = d;
            owner[other->hash()] = cluster;
            cluster->addItem(other);
            ++i;
        }
        // Everything still in nearby is processed, both new members and markers held by a closer
        // root.
        for (const auto& kept : nearby) {
            processed.insert(kept->hash());
        }
    }
    return result;
}

// A cluster as comparable text: the root's hash and the sorted hashes of its members.
inline std::multiset<std::pair<std::size_t, std::set<std::size_t>>> comparable(
    const std::vector<QVLMapMarkerClusterItemPtr>& clusters) {
    // A multiset ignores cluster order but keeps duplicate entries, so two runs compare equal only
    // with the same clusters the same number of times.
    std::multiset<std::pair<std::size_t, std::set<std::size_t>>> out;
    for (const auto& cluster : clusters) {
        std::set<std::size_t> members;
        for (const auto& item : cluster->clusteredMarkers()) {
            members.insert(item->hash());
        }
        out.insert({cluster->rootItem()->hash(), members});
    }
    return out;
}

// The clusters in the order their roots were taken: each root's hash with the sorted
// hashes of its members.
inline std::vector<std::pair<std::size_t, std::set<std::size_t>>> inRootOrder(
    const std::vector<QVLMapMarkerClusterItemPtr>& clusters) {
    // Unlike comparable, the order of roots is kept, so a test can check that roots were taken in
    // the same sequence.
    std::vector<std::pair<std::size_t, std::set<std::size_t>>> out;
    for (const auto& cluster : clusters) {
        std::set<std::size_t> members;
        for (const auto& item : cluster->clusteredMarkers()) {
            members.insert(item->hash());
        }
        out.emplace_back(cluster->rootItem()->hash(), members);
    }
    return out;
}

// What a run puts on the map: each root's hash with its count, in root order.
inline std::vector<std::pair<std::size_t, std::size_t>> rootsAndCounts(
    const std::vector<QVLMapMarkerClusterItemPtr>& clusters) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const auto& cluster : clusters) {
        // The count is taken from otherItems, the figure a run shows for each root.
        out.emplace_back(cluster->rootItem()->hash(), cluster->otherItems().count());
    }
    return out;
}

// Gives the algorithm's own roots the same shape, so its output and the reference clusters compare
// directly.
inline std::vector<std::pair<std::size_t, std::size_t>> rootsAndCounts(
    const std::vector<QVLMapMarkerClusterAlgorithm::ClusterRoot>& roots) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const auto& root : roots) {
        out.emplace_back(root.marker->hash(), root.count);
    }
    return out;
}

}  // namespace reference
