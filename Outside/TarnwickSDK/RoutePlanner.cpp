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

struct Leg {
    std::size_t prev = kNone;
    std::size_t edge = kNone;
    double length = 0;
};

// Removes corners that coincide with the next one on the same level, keeping the
// outgoing leg of the later one (and the exact position of the target).
void mergeCoincidentPoints(std::vector<RoutePoint>& points) {
    std::vector<RoutePoint> merged;
    merged.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        RoutePoint p = points[i];
        if (!merged.empty()) {
            RoutePoint& last = merged.back();
            if (last.level == p.level && last.distanceToNext < kSamePointMetres &&
                geodesicDistance(last.coordinate, p.coordinate) < kSamePointMetres) {
                bool isTarget = i + 1 == points.size();
                if (isTarget) {
                    last.coordinate = p.coordinate;
                }
                last.distanceToNext = p.distanceToNext;
                last.timeFactorToNext = p.timeFactorToNext;
                last.neighbourType = p.neighbourType;
                last.joinsPaths = last.joinsPaths || p.joinsPaths;
                continue;
            }
        }
        merged.push_back(std::move(p));
    }
    points = std::move(merged);
}

}  // namespace

std::optional<PlannedRoute> RoutePlanner::plan(const RouteEnd& start,
                                               const std::vector<RouteEnd>& targets,
                                               bool barrierFree) const {
    const auto& nodes = graph_.nodes();
    const auto& edges = graph_.edges();
    auto startPlacement = graph_.place(start.level, start.coordinate);
    if (!startPlacement || targets.empty()) {
        return std::nullopt;
    }
    const std::size_t n = nodes.size();
    const std::size_t startId = n;
    auto targetId = [&](std::size_t i) { return n + 1 + i; };

    std::vector<std::optional<WalkingGraph::Placement>> targetPlacements;
    targetPlacements.reserve(targets.size());
    std::vector<TargetArc> targetArcs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto placement = graph_.place(targets[i].level, targets[i].coordinate);
        targetPlacements.push_back(placement);
        if (!placement) {
            continue;
        }
        if (placement->edge == kNone) {
            targetArcs.push_back({placement->node, i, 0, placement->offset});
            continue;
        }
        const auto& e = edges[placement->edge];
        double fromA = placement->t * e.length;
        double fromB = (1 - placement->t) * e.length;
        targetArcs.push_back({e.from, i, fromA, fromA * e.timeFactor + placement->offset});
        if (!e.oneWay) {
            targetArcs.push_back({e.to, i, fromB, fromB * e.timeFactor + placement->offset});
        }
    }
    std::stable_sort(targetArcs.begin(), targetArcs.end(),
                     [](const TargetArc& a, const TargetArc& b) { return a.node < b.node; });

    const std::size_t total = n + 1 + targets.size();
    std::vector<double> cost(total, kInfinity);
    std::vector<Leg> legs(total);
    using Entry = std::pair<double, std::size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    auto relax = [&](std::size_t to, double newCost, Leg leg) {
        if (newCost < cost[to]) {
            cost[to] = newCost;
            legs[to] = leg;
            queue.push({newCost, to});
        }
    };

    // Legs from the start's placement onto the graph and, on a shared edge, straight
    // to a target.
    if (startPlacement->edge == kNone) {
        relax(startPlacement->node, 0, {startId, kNone, 0});
    } else {
        const auto& e = edges[startPlacement->edge];
        double toB = (1 - startPlacement->t) * e.length;
        double toA = startPlacement->t * e.length;
        relax(e.to, toB * e.timeFactor, {startId, startPlacement->edge, toB});
        if (!e.oneWay) {
            relax(e.from, toA * e.timeFactor, {startId, startPlacement->edge, toA});
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const auto& tp = targetPlacements[i];
            if (!tp || tp->edge != startPlacement->edge) {
                continue;
            }
            if (e.oneWay && tp->t < startPlacement->t) {
                continue;
            }
            double length = std::abs(tp->t - startPlacement->t) * e.length;
            relax(targetId(i), length * e.timeFactor + tp->offset,
                  {startId, startPlacement->edge, length});
        }
    }

    std::size_t reached = kNone;
    while (!queue.empty()) {
        auto [c, u] = queue.top();
        queue.pop();
        if (c > cost[u]) {
            continue;
        }
        if (u > n) {
            reached = u;
            break;
        }
        for (const auto& arc : graph_.arcsFrom(u)) {
            const auto& e = edges[arc.edge];
            if (barrierFree && !e.barrierFree) {
                continue;
            }
            relax(arc.to, c + e.length * e.timeFactor, {u, arc.edge, e.length});
        }
        auto first =
            std::lower_bound(targetArcs.begin(), targetArcs.end(), u,
                             [](const TargetArc& a, std::size_t node) { return a.node < node; });
        for (auto it = first; it != targetArcs.end() && it->node == u; ++it) {
            auto placementEdge = targetPlacements[it->target]->edge;
            relax(targetId(it->target), c + it->cost, {u, placementEdge, it->length});
        }
    }
    if (reached == kNone) {
        return std::nullopt;
    }

    std::vector<std::size_t> path;
    for (std::size_t id = reached; id != kNone; id = legs[id].prev) {
        path.push_back(id);
        if (id == startId) {
            break;
        }
    }
    std::reverse(path.begin(), path.end());

    PlannedRoute route;
    route.targetIndex = reached - n - 1;
    const RouteEnd& target = targets[route.targetIndex];
    const auto& targetPlacement = *targetPlacements[route.targetIndex];
    auto legType = [&](std::size_t edge) {
        return std::string(edge == kNone ? "walk" : edgeTypeName(edges[edge].type));
    };
    auto legFactor = [&](std::size_t edge) { return edge == kNone ? 1.0 : edges[edge].timeFactor; };

    auto& points = route.points;
    points.push_back({start.level, start.coordinate, startPlacement->offset, 1.0, "walk", false});
    points.push_back({start.level, startPlacement->coordinate, 0, 1.0, "walk", true});
    for (std::size_t k = 1; k < path.size(); ++k) {
        const Leg& leg = legs[path[k]];
        RoutePoint& from = points.back();
        from.distanceToNext = leg.length;
        from.timeFactorToNext = legFactor(leg.edge);
        from.neighbourType = legType(leg.edge);
        if (path[k] < n) {
            const auto& node = nodes[path[k]];
            points.push_back({node.level, node.coordinate, 0, 1.0, "walk", false});
        }
    }
    points.push_back(
        {target.level, targetPlacement.coordinate, targetPlacement.offset, 1.0, "walk", false});
    points.push_back({target.level, target.coordinate, 0, 1.0, "target", false});
    mergeCoincidentPoints(points);
    for (const auto& p : points) {
        route.length += p.distanceToNext;
    }
    return route;
}

}  // namespace tarnwick
