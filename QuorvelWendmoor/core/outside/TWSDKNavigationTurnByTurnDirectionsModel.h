#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/cl/Location.h"

// One turn-by-turn direction of a route. Direction codes: 0 none, 1 straight ahead,
// 2 turn left, 3 turn right, 4 U-turn, 5 bear left, 6 bear right, 7 change level up,
// 8 change level down, 9 destination.
class TWSDKNavigationTurnByTurnDirectionsModel {
  public:
    virtual ~TWSDKNavigationTurnByTurnDirectionsModel() = default;

    virtual int64_t turnByTurnRouteDirection() const = 0;
    // Metres along the route until the direction applies.
    virtual double distanceUntilForNextTurnDirection() const = 0;
    // The level the direction is on, or the level reached by codes 7 and 8.
    virtual int64_t levelNumberForNextDirection() const = 0;
    // "stairs", "elevator", "escalator" for level changes, "target" for the
    // destination, "walk" otherwise.
    virtual std::string neighbourType() const = 0;
    // Where a turn arrow belongs (altitude = level) and where it points (degrees).
    virtual cl::Location directionsArrowDisplayLocation() const = 0;
    virtual double headingForDirectionsArrow() const = 0;
    // The route point at which the direction applies (altitude = level).
    virtual cl::Location waypointInRouteForNextTurnDirection() const = 0;
};

using TWSDKNavigationTurnByTurnDirectionsModelPtr =
    std::shared_ptr<TWSDKNavigationTurnByTurnDirectionsModel>;
