#pragma once

#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"

// A level plan: one picture stretched between two geographic corners and turned by a
// rotation. Every setter rebuilds an attached plan at once.
class QuorvelLevelPlanNode : public virtual QuorvelMapOverlay {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelLevelPlanNode";

    virtual cl::LocationCoordinate2D southWest() const = 0;
    virtual void setSouthWest(cl::LocationCoordinate2D southWest) = 0;
    virtual cl::LocationCoordinate2D northEast() const = 0;
    virtual void setNorthEast(cl::LocationCoordinate2D northEast) = 0;
    // The picture, or null (the plan is then drawn clear).
    virtual gfx::ImagePtr levelPlanImage() const = 0;
    virtual void setLevelPlanImage(gfx::ImagePtr image) = 0;
    // Degrees, counter-clockwise as seen from above.
    virtual double levelPlanRotation() const = 0;
    virtual void setLevelPlanRotation(double rotation) = 0;
};
