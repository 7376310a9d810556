#pragma once

#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"

// A camera of the Google Maps SDK: where it looks (target), how close (zoom, single
// precision as in the SDK: at zoom z the world is 256 * 2^z points wide), which compass
// bearing is up on the screen (degrees) and how far it is tilted from looking straight
// down (viewing angle, degrees). An immutable value.
class GMSCameraPosition {
  public:
    GMSCameraPosition(cl::LocationCoordinate2D target, float zoom, double bearing,
                      double viewingAngle)
        : target_(target), zoom_(zoom), bearing_(bearing), viewingAngle_(viewingAngle) {}

    static std::shared_ptr<const GMSCameraPosition> cameraWithTarget(
        cl::LocationCoordinate2D target, float zoom, double bearing = 0.0,
        double viewingAngle = 0.0) {
        return std::make_shared<const GMSCameraPosition>(target, zoom, bearing, viewingAngle);
    }

    cl::LocationCoordinate2D target() const { return target_; }
    float zoom() const { return zoom_; }
    double bearing() const { return bearing_; }
    double viewingAngle() const { return viewingAngle_; }

  private:
    cl::LocationCoordinate2D target_;
    float zoom_;
    double bearing_;
    double viewingAngle_;
};

using GMSCameraPositionPtr = std::shared_ptr<const GMSCameraPosition>;
