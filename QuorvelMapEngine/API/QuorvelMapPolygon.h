/*
 * Declares the abstract interface of a filled polygon overlay: an optional fill colour and a list
 * of corner locations, each read whole and replaced whole through pure virtual accessors.
 */
#pragma once

#include <optional>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cl/Location.h"
#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"

// A filled polygon through geographic corners.
class QuorvelMapPolygon : public virtual QuorvelMapOverlay {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapPolygon";

    virtual std::optional<cg::Color> color() const = 0;
    virtual void setColor(std::optional<cg::Color> color) = 0;
    virtual std::vector<cl::LocationPtr> polygonCorners() const = 0;
    virtual void setPolygonCorners(std::vector<cl::LocationPtr> corners) = 0;
};
