#pragma once

#include <memory>
#include <string>

#include "Platform/cl/Location.h"

// One step of a route result, in travel order; the last step starts at the reached
// target.
class TWSDKNavigationRouteStep {
  public:
    virtual ~TWSDKNavigationRouteStep() = default;

    // Where the step starts; the altitude is the level number.
    virtual cl::Location routeStepStartLocation() const = 0;
    // Walking distance in metres to the next step's start (0 for the last step).
    virtual double realDistanceToNextStepLocation() const = 0;
    // Factor on this step's distance for time estimates (stairs and elevators are slower).
    virtual double timeDelayMultiplicator() const = 0;
    // Direction of travel towards the next step, degrees clockwise from north.
    virtual double heading() const = 0;
    // How the next step is reached: "walk", "stairs", "elevator", "escalator", or
    // "target" for the last step.
    virtual std::string neighbourType() const = 0;
};

using TWSDKNavigationRouteStepPtr = std::shared_ptr<TWSDKNavigationRouteStep>;
