#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Outside/TarnwickSDK/WalkingGraph.h"

namespace tarnwick {

// A position with its level.
struct RouteEnd {
    int64_t level = 0;
    cl::LocationCoordinate2D coordinate;
};

// What leaves a route point: a leg along one kind of edge, or nothing (the target).
enum class LegKind { Walk, Stairs, Elevator, Escalator, Target };

// The route steps' word for a leg kind: "walk", "stairs", "elevator", "escalator" or
// "target".
std::string_view legKindName(LegKind kind);
LegKind legKindOf(EdgeType type);

// One corner of a planned route and the leg that leaves it.
struct RoutePoint {
    int64_t level = 0;
    cl::LocationCoordinate2D coordinate;
    double distanceToNext = 0;
    double timeFactorToNext = 1;
    LegKind legToNext = LegKind::Walk;
    // The point where the start position meets the walking paths (the leg before it
    // only leads onto them, so it is no turn).
    bool joinsPaths = false;
};

struct PlannedRoute {
    std::vector<RoutePoint> points;
    std::size_t targetIndex = 0;
    double length = 0;
};

// Shortest routes on a walking graph. The start and each target are first placed on
// the nearest walking path of their level; the search (Dijkstra, cost = length times
// the edge's time factor, so slow stairs and waiting for elevators count) then runs
// from the start to whichever target is cheapest to reach, the walk from a target's
// path to the target itself included. Equal costs are decided by node order and
// target order, so a route depends on nothing but its inputs.
class RoutePlanner {
  public:
    explicit RoutePlanner(const WalkingGraph& graph) : graph_(graph) {}

    // No route (nullopt) when the start's level has no paths or no target can be reached.
    std::optional<PlannedRoute> plan(const RouteEnd& start, const std::vector<RouteEnd>& targets,
                                     bool barrierFree) const;

  private:
    const WalkingGraph& graph_;
};

}  // namespace tarnwick
