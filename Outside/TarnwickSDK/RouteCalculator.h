#pragma once

#include <vector>

#include "Outside/TarnwickSDK/RoutePlanner.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationRouteStep.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTurnByTurnDirectionsModel.h"

namespace tarnwick {

struct RouteResult {
    // Empty when there is no route.
    std::vector<TWSDKNavigationRouteStepPtr> steps;
    // Empty unless asked for and there is a route.
    std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr> directions;
    bool approached = false;
    double length = 0;
    std::size_t targetIndex = 0;
};

// Plans a route and turns it into the platform's route steps and directions; the whole
// calculation of the route task.
class RouteCalculator {
  public:
    struct Request {
        RouteEnd start;
        std::vector<RouteEnd> targets;
        bool barrierFree = false;
        bool computeDirections = false;
        // A route at most this long has approached its target.
        double approachDistance = 0;
        // Timestamp of the locations handed out.
        double timestamp = 0;
    };

    static RouteResult calculate(const WalkingGraph& graph, const Request& request);
};

}  // namespace tarnwick
