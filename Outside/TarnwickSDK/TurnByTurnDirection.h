/*
 * Wraps one direction's values behind the navigation interface's turn-by-turn model: a producer
 * fills the plain Values struct, and each const override hands back one of its fields unchanged.
 */
#pragma once

#include <string>

#include "QuorvelWendmoor/core/outside/TWSDKNavigationTurnByTurnDirectionsModel.h"

namespace tarnwick {

// One turn-by-turn direction: an immutable value.
class TurnByTurnDirection final : public TWSDKNavigationTurnByTurnDirectionsModel {
  public:
    // Aggregate with defaults, so a producer may set only some fields and leave the rest zero or
    // empty.
    struct Values {
        int64_t direction = 0;
        double distance = 0;
        int64_t level = 0;
        std::string neighbourType;
        cl::Location arrowLocation;
        double arrowHeading = 0;
        cl::Location waypoint;
    };

    // Takes the values by value and moves them in, so a temporary struct costs no string copy.
    explicit TurnByTurnDirection(Values values) : values_(std::move(values)) {}

    int64_t turnByTurnRouteDirection() const override { return values_.direction; }
    double distanceUntilForNextTurnDirection() const override { return values_.distance; }
    int64_t levelNumberForNextDirection() const override { return values_.level; }
    std::string neighbourType() const override { return values_.neighbourType; }
    cl::Location directionsArrowDisplayLocation() const override { return values_.arrowLocation; }
    double headingForDirectionsArrow() const override { return values_.arrowHeading; }
    cl::Location waypointInRouteForNextTurnDirection() const override { return values_.waypoint; }

  private:
    Values values_;
};

}  // namespace tarnwick
