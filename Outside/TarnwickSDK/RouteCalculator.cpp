/*
 * Runs RoutePlanner on a request and repackages the planned route as the platform's shared step
 * and direction objects. Each route point becomes one step carrying its location, the leg that
 * leaves it and a heading from stepHeadings. When directions are requested, they come from
 * TurnByTurnPlanner and are copied over field by field.
 */
#include "Outside/TarnwickSDK/RouteCalculator.h"

#include <cmath>
#include <memory>
#include <optional>

#include "Outside/TarnwickSDK/Geodesy.h"
#include "Outside/TarnwickSDK/RouteStep.h"
#include "Outside/TarnwickSDK/TurnByTurnDirection.h"
#include "Outside/TarnwickSDK/TurnByTurnPlanner.h"

namespace tarnwick {
namespace {

// Legs shorter than this, in geodesicDistance's units, get no bearing of their own.
constexpr double kMinimumLegForHeading = 0.05;

cl::Location locationAt(int64_t level, cl::LocationCoordinate2D coordinate, double timestamp) {
    return cl::Location(coordinate, static_cast<double>(level), 0, 0, -1, -1, timestamp);
}

// Heading of every step towards the next; a leg without horizontal length (a lift, a
// repeated point) keeps the heading before it, and leading ones take the first known.
std::vector<double> stepHeadings(const std::vector<RoutePoint>& points) {
    std::vector<std::optional<double>> raw(points.size());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (geodesicDistance(points[i].coordinate, points[i + 1].coordinate) >=
            kMinimumLegForHeading) {
            raw[i] = initialBearing(points[i].coordinate, points[i + 1].coordinate);
        }
    }
    std::optional<double> firstKnown;
    for (const auto& h : raw) {
        if (h) {
            firstKnown = h;
            break;
        }
    }
    // Example: raw headings [none, 90, none, 180, none] (a vertical first leg, and a last point
    // with no next) give [90, 90, 90, 180, 180]. When no heading is known at all, every step gets
    // 0.
    std::vector<double> headings(points.size(), firstKnown.value_or(0));
    std::optional<double> previous = firstKnown;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (raw[i]) {
            previous = raw[i];
        }
        headings[i] = previous.value_or(0);
    }
    return headings;
}

}  // namespace

RouteResult RouteCalculator::calculate(const WalkingGraph& graph, const Request& request) {
    RouteResult result;
    auto route = RoutePlanner(graph).plan(request.start, request.targets, request.barrierFree);
    if (!route) {
        return result;
    }
    result.length = route->length;
    result.targetIndex = route->targetIndex;
    // With the default approachDistance of 0, only a route of zero length counts as approached.
    result.approached = route->length <= request.approachDistance;
    auto headings = stepHeadings(route->points);
    result.steps.reserve(route->points.size());
    for (std::size_t i = 0; i < route->points.size(); ++i) {
        const auto& p = route->points[i];
        // Every step's location carries the request's timestamp. The last point has distance 0,
        // since no leg leaves it.
        result.steps.push_back(std::make_shared<RouteStep>(
            locationAt(p.level, p.coordinate, request.timestamp), p.distanceToNext,
            p.timeFactorToNext, headings[i], std::string(legKindName(p.legToNext))));
    }
    if (request.computeDirections) {
        for (const auto& d : TurnByTurnPlanner::directions(route->points)) {
            TurnByTurnDirection::Values values;
            values.direction = d.code;
            values.distance = d.distance;
            values.level = d.level;
            values.neighbourType = d.neighbourType;
            values.arrowLocation = locationAt(d.arrow.level, d.arrow.coordinate, request.timestamp);
            values.arrowHeading = d.arrowHeading;
            values.waypoint =
                locationAt(d.waypoint.level, d.waypoint.coordinate, request.timestamp);
            result.directions.push_back(std::make_shared<TurnByTurnDirection>(std::move(values)));
        }
    }
    return result;
}

}  // namespace tarnwick
