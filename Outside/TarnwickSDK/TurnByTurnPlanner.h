#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/RoutePlanner.h"

namespace tarnwick {

// Direction codes of turn-by-turn directions.
enum DirectionCode : int64_t {
    kDirectionNone = 0,
    kDirectionStraightAhead = 1,
    kDirectionTurnLeft = 2,
    kDirectionTurnRight = 3,
    kDirectionUTurn = 4,
    kDirectionBearLeft = 5,
    kDirectionBearRight = 6,
    kDirectionLevelUp = 7,
    kDirectionLevelDown = 8,
    kDirectionDestination = 9,
};

struct DirectionData {
    int64_t code = kDirectionNone;
    // Metres along the route from the previous direction's waypoint (for the first one:
    // from the start).
    double distance = 0;
    // The level the direction applies on; for level changes the level reached.
    int64_t level = 0;
    std::string neighbourType;
    RouteEnd waypoint;
    RouteEnd arrow;
    double arrowHeading = 0;
};

// Turns a planned route into turn-by-turn directions, in route order:
//  - a turn where the route bends on one level by at least 25 degrees: bear (up to 60),
//    turn (up to 150) or U-turn, left or right; not where the start position only
//    joins the walking paths;
//  - one level change per run of stairs, elevator or escalator legs, up or down to the
//    level finally reached;
//  - the destination last;
//  - first of all "straight ahead" when the first of these is 30 m or more away.
class TurnByTurnPlanner {
  public:
    static constexpr double kBearThreshold = 25.0;
    static constexpr double kTurnThreshold = 60.0;
    static constexpr double kUTurnThreshold = 150.0;
    static constexpr double kStraightAheadMinimumDistance = 30.0;

    static std::vector<DirectionData> directions(const std::vector<RoutePoint>& points);
};

}  // namespace tarnwick
