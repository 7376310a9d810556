/*
 * Declares a final route step value: the constructor fixes every field and each override of the
 * navigation interface returns its field unchanged, so a step never changes after creation.
 */
#pragma once

#include <string>

#include "QuorvelWendmoor/core/outside/TWSDKNavigationRouteStep.h"

namespace tarnwick {

// One step of a route result: an immutable value.
class RouteStep final : public TWSDKNavigationRouteStep {
  public:
    RouteStep(cl::Location start, double distanceToNext, double timeDelayMultiplicator,
              double heading, std::string neighbourType);

    cl::Location routeStepStartLocation() const override { return start_; }
    double realDistanceToNextStepLocation() const override { return distanceToNext_; }
    double timeDelayMultiplicator() const override { return timeDelayMultiplicator_; }
    double heading() const override { return heading_; }
    // Returns the string by value, so each call gives the caller its own copy.
    std::string neighbourType() const override { return neighbourType_; }

  private:
    cl::Location start_;
    double distanceToNext_;
    double timeDelayMultiplicator_;
    double heading_;
    std::string neighbourType_;
};

}  // namespace tarnwick
