#pragma once

#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cl/Location.h"
#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"

// A line through geographic vertices, drawn a given number of view points wide.
class QuorvelMapPolyline : public virtual QuorvelMapOverlay {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapPolyline";

    virtual cg::Color color() const = 0;
    virtual void setColor(cg::Color color) = 0;
    // View points.
    virtual float width() const = 0;
    virtual void setWidth(float width) = 0;
    virtual std::vector<cl::LocationPtr> polylineVertices() const = 0;
    virtual void setPolylineVertices(std::vector<cl::LocationPtr> vertices) = 0;
};
