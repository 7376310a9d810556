#pragma once

#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"

// A filled circle of a radius in metres around a coordinate.
class QuorvelMapCircle : public virtual QuorvelMapOverlay {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapCircle";

    // The position currently shown, also in the middle of an animation.
    virtual cl::LocationCoordinate2D presentedCoordinate() const = 0;
    virtual cl::LocationCoordinate2D coordinate() const = 0;
    virtual void setCoordinate(cl::LocationCoordinate2D coordinate) = 0;
    // Metres.
    virtual double radius() const = 0;
    virtual void setRadius(double radius) = 0;
    virtual std::optional<cg::Color> color() const = 0;
    virtual void setColor(std::optional<cg::Color> color) = 0;
    virtual void updateCircleWithCoordinate(cl::LocationCoordinate2D coordinate, double radius,
                                            bool animated, double duration) = 0;
};
