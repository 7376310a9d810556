#pragma once

#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"

namespace cl {

// A located fix. In this system the altitude carries the level number of an indoor
// position. Accuracies below zero mean "unknown", as do a negative course and speed.
class Location {
  public:
    Location() = default;
    Location(LocationCoordinate2D coordinate, double altitude, double horizontalAccuracy,
             double verticalAccuracy, double course, double speed, double timestamp);
    // A location with unknown accuracies, course and speed, stamped with the wall clock.
    Location(double latitude, double longitude);

    LocationCoordinate2D coordinate() const { return coordinate_; }
    double altitude() const { return altitude_; }
    double horizontalAccuracy() const { return horizontalAccuracy_; }
    double verticalAccuracy() const { return verticalAccuracy_; }
    double course() const { return course_; }
    double speed() const { return speed_; }
    // Seconds since the Unix epoch.
    double timestamp() const { return timestamp_; }

    // Great-circle distance in metres to another location.
    double distanceFromLocation(const Location& other) const;

  private:
    LocationCoordinate2D coordinate_ = kLocationCoordinate2DInvalid;
    double altitude_ = 0;
    double horizontalAccuracy_ = -1;
    double verticalAccuracy_ = -1;
    double course_ = -1;
    double speed_ = -1;
    double timestamp_ = 0;
};

using LocationPtr = std::shared_ptr<const Location>;

}  // namespace cl
