#pragma once

#include <memory>

#include "Platform/cm/Acceleration.h"

namespace cm {

// One device-motion sample.
class DeviceMotion {
  public:
    DeviceMotion(Acceleration gravity, double timestamp)
        : gravity_(gravity), timestamp_(timestamp) {}

    // The direction of gravity in the device's frame (length 1 at rest): flat on its
    // back (0, 0, -1), upright in portrait (0, -1, 0).
    Acceleration gravity() const { return gravity_; }
    // Seconds on the run loop's clock.
    double timestamp() const { return timestamp_; }

  private:
    Acceleration gravity_;
    double timestamp_;
};

using DeviceMotionPtr = std::shared_ptr<const DeviceMotion>;

}  // namespace cm
