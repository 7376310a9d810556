/*
 * Builds a route-search graph from venue data and places positions onto it. The constructor
 * converts every node into a flat local frame, gives each node a list of walkable arcs, and
 * indexes nodes per level and edges per level, counting only edges whose two ends share a level.
 * The frame's origin is the first node, or else the first level's south-west plan corner, or else
 * 0,0. place() projects a position onto the nearest such edge in that frame. On a level with nodes
 * but no such edges, it falls back to the nearest node.
 */
#include "Outside/TarnwickSDK/WalkingGraph.h"

#include <algorithm>
#include <limits>

#include "Outside/TarnwickSDK/Geodesy.h"

namespace tarnwick {
namespace {

cl::LocationCoordinate2D frameOrigin(const VenueData& venue) {
    if (!venue.nodes.empty()) {
        return venue.nodes.front().coordinate;
    }
    return venue.levels.empty() ? cl::LocationCoordinate2D{0, 0}
                                : venue.levels.front().plan.southWest;
}

}  // namespace

WalkingGraph::WalkingGraph(const VenueData& venue)
    : frame_(frameOrigin(venue)), edges_(venue.edges), arcs_(venue.nodes.size()) {
    nodes_.reserve(venue.nodes.size());
    for (std::size_t i = 0; i < venue.nodes.size(); ++i) {
        const auto& n = venue.nodes[i];
        nodes_.push_back({n.level, n.coordinate, frame_.toLocal(n.coordinate)});
        // Indices are appended in file order, which is the order place() visits them.
        nodesOnLevel_[n.level].push_back(i);
    }
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        const auto& edge = edges_[e];
        arcs_[edge.from].push_back({e, edge.to});
        // A two-way edge yields one arc from each end, while a one-way edge yields only the
        // from→to arc.
        if (!edge.oneWay) {
            arcs_[edge.to].push_back({e, edge.from});
        }
        // Edges joining different levels can still be walked through their arcs but are never used
        // for placement.
        if (nodes_[edge.from].level == nodes_[edge.to].level) {
            edgesOnLevel_[nodes_[edge.from].level].push_back(e);
        }
    }
}

std::optional<WalkingGraph::Placement> WalkingGraph::place(
    int64_t level, cl::LocationCoordinate2D coordinate) const {
    // A position that is no coordinate (NaN, out of range) meets no path.
    if (!cl::LocationCoordinate2DIsValid(coordinate)) {
        return std::nullopt;
    }
    Vec2 p = frame_.toLocal(coordinate);
    Placement best;
    double bestDistance = std::numeric_limits<double>::infinity();
    if (auto it = edgesOnLevel_.find(level); it != edgesOnLevel_.end()) {
        for (std::size_t e : it->second) {
            Vec2 a = nodes_[edges_[e].from].local;
            Vec2 b = nodes_[edges_[e].to].local;
            Vec2 ab = b - a;
            double lengthSquared = ab.dot(ab);
            // t is the projection of p onto the segment, clamped to its ends; a zero-length edge
            // gives t = 0, its from node. Example: a=(0,0), b=(10,0), p=(4,3) gives t=0.4 and d=3.
            double t =
                lengthSquared > 0 ? std::clamp((p - a).dot(ab) / lengthSquared, 0.0, 1.0) : 0.0;
            double d = (a + ab * t - p).length();
            // Strictly nearer only: ties keep the edge listed first, so results do not
            // depend on anything but the file.
            if (d < bestDistance) {
                bestDistance = d;
                best.edge = e;
                best.t = t;
                best.node = kNone;
            }
        }
    }
    if (best.edge != kNone) {
        Vec2 a = nodes_[edges_[best.edge].from].local;
        Vec2 b = nodes_[edges_[best.edge].to].local;
        // At either end the node's stored coordinate is returned exactly instead of being
        // round-tripped through the frame.
        best.coordinate = best.t <= 0   ? nodes_[edges_[best.edge].from].coordinate
                          : best.t >= 1 ? nodes_[edges_[best.edge].to].coordinate
                                        : frame_.toCoordinate(a + (b - a) * best.t);
        // The offset is measured geodesically between the two coordinates, not in the flat frame.
        best.offset = geodesicDistance(coordinate, best.coordinate);
        return best;
    }
    // Reached only when the level has no same-level edges.
    auto nodes = nodesOnLevel_.find(level);
    if (nodes == nodesOnLevel_.end()) {
        return std::nullopt;
    }
    for (std::size_t n : nodes->second) {
        double d = (nodes_[n].local - p).length();
        if (d < bestDistance) {
            bestDistance = d;
            best.node = n;
        }
    }
    // Still kNone if no distance was below infinity.
    if (best.node == kNone) {
        return std::nullopt;
    }
    best.coordinate = nodes_[best.node].coordinate;
    best.offset = geodesicDistance(coordinate, best.coordinate);
    return best;
}

}  // namespace tarnwick
