/*
 * Stores the values a route step is built with; the neighbour type string is moved into the member
 * rather than copied.
 */
#include "Outside/TarnwickSDK/RouteStep.h"

#include <utility>

namespace tarnwick {

RouteStep::RouteStep(cl::Location start, double distanceToNext, double timeDelayMultiplicator,
                     double heading, std::string neighbourType)
    : start_(start),
      distanceToNext_(distanceToNext),
      timeDelayMultiplicator_(timeDelayMultiplicator),
      heading_(heading),
      neighbourType_(std::move(neighbourType)) {}

}  // namespace tarnwick
