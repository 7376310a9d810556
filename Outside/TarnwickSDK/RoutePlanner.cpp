/*
 * Finds the cheapest route from a start position to any of several targets on a walking graph.
 * TargetPlacements snaps each target onto the paths and lists the last arcs into it.
 * ShortestPathSearch runs Dijkstra over the nodes plus extra ids for start and targets, recording
 * the leg each id was reached by. routePoints turns those legs back into corners, and
 * mergeCoincidentPoints drops corners that coincide. Cost picks the route; the legs' lengths give
 * the distances handed out.
 */
#include "Outside/TarnwickSDK/RoutePlanner.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>

#include "Outside/TarnwickSDK/Geodesy.h"

namespace tarnwick {
namespace {

constexpr std::size_t kNone = WalkingGraph::kNone;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Points closer than this on one level are one point of the route.
constexpr double kSamePointMetres = 0.01;

// How an id was reached: the id before it, the graph edge used (kNone for a leg along no edge) and
// the distance walked, which may be part of an edge.
struct Leg {
    std::size_t prev = kNone;
    std::size_t edge = kNone;
    double length = 0;
};

using Placement = WalkingGraph::Placement;

// The last step of a route: from a node along a target's edge to the target's
// placement (or from the node the target is placed at).
struct TargetArc {
    std::size_t node;
    std::size_t target;
    double length;
    double cost;
};

// Where the targets meet the walking paths, and the arcs that lead to them, sorted by
// node (stable, so equal costs keep the target order).
struct TargetPlacements {
    // One entry per target in target order, nullopt where the target could not be placed; such a
    // target gets no arcs and is never reached.
    std::vector<std::optional<Placement>> placements;
    std::vector<TargetArc> arcs;

    TargetPlacements(const WalkingGraph& graph, const std::vector<RouteEnd>& targets) {
        placements.reserve(targets.size());
        for (std::size_t i = 0; i < targets.size(); ++i) {
            placements.push_back(graph.place(targets[i].level, targets[i].coordinate));
            addArcs(graph, i);
        }
        std::stable_sort(arcs.begin(), arcs.end(),
                         [](const TargetArc& a, const TargetArc& b) { return a.node < b.node; });
    }

    void addArcs(const WalkingGraph& graph, std::size_t target) {
        const auto& placement = placements[target];
        if (!placement) {
            return;
        }
        if (placement->edge == kNone) {
            // A target placed on a node adds no distance along an edge; its cost is only the
            // offset from the path to the target.
            arcs.push_back({placement->node, target, 0, placement->offset});
            return;
        }
        const auto& e = graph.edges()[placement->edge];
        // Example: edge length 10, t 0.3, time factor 2, offset 1.5 give an arc 3 long costing 7.5
        // from the from-node, and one 7 long costing 15.5 from the to-node. A one-way edge is
        // entered only from its from-node.
        double fromA = placement->t * e.length;
        double fromB = (1 - placement->t) * e.length;
        arcs.push_back({e.from, target, fromA, fromA * e.timeFactor + placement->offset});
        if (!e.oneWay) {
            arcs.push_back({e.to, target, fromB, fromB * e.timeFactor + placement->offset});
        }
    }
};

// Dijkstra over the graph's nodes plus one node for the start (id n) and one per
// target (ids n + 1 + i).
class ShortestPathSearch {
  public:
    ShortestPathSearch(const WalkingGraph& graph, const TargetPlacements& targets)
        : graph_(graph),
          targets_(targets),
          n_(graph.nodes().size()),
          cost_(n_ + 1 + targets.placements.size(), kInfinity),
          legs_(cost_.size()) {}

    std::size_t startId() const { return n_; }
    std::size_t targetId(std::size_t i) const { return n_ + 1 + i; }
    bool isGraphNode(std::size_t id) const { return id < n_; }
    std::size_t targetIndex(std::size_t id) const { return id - n_ - 1; }
    const Leg& legTo(std::size_t id) const { return legs_[id]; }

    // Legs from the start's placement onto the graph and, on a shared edge, straight to
    // a target.
    void leaveStart(const Placement& start) {
        // The start's own offset is left out of every cost: it is the same for all routes, so it
        // changes no choice.
        if (start.edge == kNone) {
            relax(start.node, 0, {startId(), kNone, 0});
            return;
        }
        const auto& e = graph_.edges()[start.edge];
        double toB = (1 - start.t) * e.length;
        double toA = start.t * e.length;
        // Towards the to-node the start covers (1 − t) of its edge; towards the from-node, allowed
        // only on two-way edges, it covers t.
        relax(e.to, toB * e.timeFactor, {startId(), start.edge, toB});
        if (!e.oneWay) {
            relax(e.from, toA * e.timeFactor, {startId(), start.edge, toA});
        }
        for (std::size_t i = 0; i < targets_.placements.size(); ++i) {
            const auto& target = targets_.placements[i];
            // A target on the start's own edge is reached directly along it; on a one-way edge,
            // only when it lies ahead, at a t not below the start's.
            if (!target || target->edge != start.edge || (e.oneWay && target->t < start.t)) {
                continue;
            }
            double length = std::abs(target->t - start.t) * e.length;
            relax(targetId(i), length * e.timeFactor + target->offset,
                  {startId(), start.edge, length});
        }
    }

    // The id of the cheapest target reached, or kNone.
    std::size_t run(bool barrierFree) {
        while (!queue_.empty()) {
            auto [c, u] = queue_.top();
            queue_.pop();
            // Entries left behind by a later, cheaper relax are skipped rather than removed from
            // the queue.
            if (c > cost_[u]) {
                continue;
            }
            // Ids above n are targets, and the start id n is never queued. Since pops come in
            // order of cost, the first target popped is the cheapest; ties pop the smaller id
            // first.
            if (u > n_) {
                return u;
            }
            expand(u, c, barrierFree);
        }
        return kNone;
    }

    // The ids from the start to `reached`.
    std::vector<std::size_t> pathTo(std::size_t reached) const {
        std::vector<std::size_t> path;
        for (std::size_t id = reached; id != kNone; id = legs_[id].prev) {
            path.push_back(id);
            if (id == startId()) {
                break;
            }
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

  private:
    void relax(std::size_t to, double newCost, Leg leg) {
        // Only a strictly lower cost replaces a leg, so among equal costs the first one found
        // stays.
        if (newCost < cost_[to]) {
            cost_[to] = newCost;
            legs_[to] = leg;
            queue_.push({newCost, to});
        }
    }

    void expand(std::size_t u, double c, bool barrierFree) {
        const auto& edges = graph_.edges();
        for (const auto& arc : graph_.arcsFrom(u)) {
            const auto& e = edges[arc.edge];
            // barrierFree filters only edges walked between nodes; the start's and targets' own
            // edges are not checked here.
            if (barrierFree && !e.barrierFree) {
                continue;
            }
            relax(arc.to, c + e.length * e.timeFactor, {u, arc.edge, e.length});
        }
        const auto& arcs = targets_.arcs;
        auto first =
            std::lower_bound(arcs.begin(), arcs.end(), u,
                             [](const TargetArc& a, std::size_t node) { return a.node < node; });
        for (auto it = first; it != arcs.end() && it->node == u; ++it) {
            // The leg into a target records the target's edge (kNone when it is placed on a node);
            // routePoints takes the kind of the final approach from it.
            auto placementEdge = targets_.placements[it->target]->edge;
            relax(targetId(it->target), c + it->cost, {u, placementEdge, it->length});
        }
    }

    using Entry = std::pair<double, std::size_t>;

    const WalkingGraph& graph_;
    const TargetPlacements& targets_;
    std::size_t n_;
    std::vector<double> cost_;
    std::vector<Leg> legs_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
};

// The corners of the route found: the start, its placement on the paths, the graph
// nodes passed, the target's placement and the target; each with the leg leaving it.
std::vector<RoutePoint> routePoints(const WalkingGraph& graph, const ShortestPathSearch& search,
                                    std::size_t reached, const RouteEnd& start,
                                    const Placement& startPlacement, const RouteEnd& target,
                                    const Placement& targetPlacement) {
    const auto& edges = graph.edges();
    std::vector<RoutePoint> points;
    // The first leg leads from the start position, offset long, to where it meets the paths; that
    // meeting point is flagged joinsPaths.
    points.push_back(
        {start.level, start.coordinate, startPlacement.offset, 1.0, LegKind::Walk, false});
    points.push_back({start.level, startPlacement.coordinate, 0, 1.0, LegKind::Walk, true});
    const auto path = search.pathTo(reached);
    // Each leg is stored on the point it leaves. Only graph nodes add a point, since the path ends
    // at the target id, whose points are appended after the loop.
    for (std::size_t k = 1; k < path.size(); ++k) {
        const Leg& leg = search.legTo(path[k]);
        RoutePoint& from = points.back();
        from.distanceToNext = leg.length;
        from.timeFactorToNext = leg.edge == kNone ? 1.0 : edges[leg.edge].timeFactor;
        from.legToNext = leg.edge == kNone ? LegKind::Walk : legKindOf(edges[leg.edge].type);
        if (search.isGraphNode(path[k])) {
            const auto& node = graph.nodes()[path[k]];
            points.push_back({node.level, node.coordinate, 0, 1.0, LegKind::Walk, false});
        }
    }
    // The target's placement point carries the last leg, offset long; the target itself ends the
    // route with LegKind::Target and distance 0.
    points.push_back({target.level, targetPlacement.coordinate, targetPlacement.offset, 1.0,
                      LegKind::Walk, false});
    points.push_back({target.level, target.coordinate, 0, 1.0, LegKind::Target, false});
    return points;
}

// Removes corners that coincide with the next one on the same level, keeping the
// outgoing leg of the later one (and the exact position of the target).
void mergeCoincidentPoints(std::vector<RoutePoint>& points) {
    std::vector<RoutePoint> merged;
    merged.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        RoutePoint p = points[i];
        if (!merged.empty()) {
            RoutePoint& last = merged.back();
            // A point is absorbed when the leg into it is under kSamePointMetres and it lies that
            // close on the same level. Example: a start placed on a node yields a placement point
            // followed by the node with a 0 leg; they merge, keeping joinsPaths and the node's
            // outgoing leg.
            if (last.level == p.level && last.distanceToNext < kSamePointMetres &&
                geodesicDistance(last.coordinate, p.coordinate) < kSamePointMetres) {
                bool isTarget = i + 1 == points.size();
                // Absorbed points keep the earlier position, except that the target's exact
                // coordinate always ends the route.
                if (isTarget) {
                    last.coordinate = p.coordinate;
                }
                last.distanceToNext = p.distanceToNext;
                last.timeFactorToNext = p.timeFactorToNext;
                last.legToNext = p.legToNext;
                last.joinsPaths = last.joinsPaths || p.joinsPaths;
                continue;
            }
        }
        merged.push_back(std::move(p));
    }
    points = std::move(merged);
}

}  // namespace

std::string_view legKindName(LegKind kind) {
    switch (kind) {
        case LegKind::Walk:
            return edgeTypeName(EdgeType::Walk);
        case LegKind::Stairs:
            return edgeTypeName(EdgeType::Stairs);
        case LegKind::Elevator:
            return edgeTypeName(EdgeType::Elevator);
        case LegKind::Escalator:
            return edgeTypeName(EdgeType::Escalator);
        case LegKind::Target:
            return "target";
    }
    return edgeTypeName(EdgeType::Walk);
}

LegKind legKindOf(EdgeType type) {
    switch (type) {
        case EdgeType::Walk:
            return LegKind::Walk;
        case EdgeType::Stairs:
            return LegKind::Stairs;
        case EdgeType::Elevator:
            return LegKind::Elevator;
        case EdgeType::Escalator:
            return LegKind::Escalator;
    }
    return LegKind::Walk;
}

std::optional<PlannedRoute> RoutePlanner::plan(const RouteEnd& start,
                                               const std::vector<RouteEnd>& targets,
                                               bool barrierFree) const {
    auto startPlacement = graph_.place(start.level, start.coordinate);
    // A start that cannot be placed, or an empty target list, gives no route without any search.
    if (!startPlacement || targets.empty()) {
        return std::nullopt;
    }
    const TargetPlacements targetPlacements(graph_, targets);
    ShortestPathSearch search(graph_, targetPlacements);
    search.leaveStart(*startPlacement);
    const std::size_t reached = search.run(barrierFree);
    if (reached == kNone) {
        return std::nullopt;
    }
    PlannedRoute route;
    route.targetIndex = search.targetIndex(reached);
    route.points =
        routePoints(graph_, search, reached, start, *startPlacement, targets[route.targetIndex],
                    *targetPlacements.placements[route.targetIndex]);
    mergeCoincidentPoints(route.points);
    for (const auto& p : route.points) {
        route.length += p.distanceToNext;
    }
    return route;
}

}  // namespace tarnwick
