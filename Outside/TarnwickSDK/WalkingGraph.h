#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Outside/TarnwickSDK/VenueData.h"

namespace tarnwick {

// The walking graph of a venue, ready for route searches: nodes with their positions in
// a flat local frame, edges, the arcs that may be walked from each node (one-way edges
// only forwards), and per level the edges a position can be placed on. Immutable.
class WalkingGraph {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Node {
        int64_t level = 0;
        cl::LocationCoordinate2D coordinate;
        Vec2 local;
    };

    struct Arc {
        std::size_t edge = 0;
        std::size_t to = 0;
    };

    // Where a position meets the graph on its level: a point on an edge (fraction
    // `t` from the edge's `from` node) or, on a level without edges, a node.
    struct Placement {
        std::size_t edge = kNone;
        double t = 0;
        std::size_t node = kNone;
        cl::LocationCoordinate2D coordinate;
        // Metres from the position to the placement.
        double offset = 0;
    };

    explicit WalkingGraph(const VenueData& venue);

    const LocalFrame& frame() const { return frame_; }
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<GraphEdgeData>& edges() const { return edges_; }
    const std::vector<Arc>& arcsFrom(std::size_t node) const { return arcs_[node]; }

    // The nearest point of the level's walking paths to `coordinate`; none when the
    // level has no nodes.
    std::optional<Placement> place(int64_t level, cl::LocationCoordinate2D coordinate) const;

  private:
    LocalFrame frame_;
    std::vector<Node> nodes_;
    std::vector<GraphEdgeData> edges_;
    std::vector<std::vector<Arc>> arcs_;
    std::map<int64_t, std::vector<std::size_t>> edgesOnLevel_;
    std::map<int64_t, std::vector<std::size_t>> nodesOnLevel_;
};

}  // namespace tarnwick
