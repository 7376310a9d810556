#pragma once

#include <memory>
#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSOverlay.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPath.h"

// A filled area of the Google Maps SDK inside its path (closed from the last corner back
// to the first).
class GMSPolygon : public virtual GMSOverlay {
  public:
    static constexpr char kClassName[] = "GMSPolygon";

    class ClassMethods : public rt::Class {
      public:
        // Blue fill, black 1-point outline, not tappable; a null path is an empty one.
        virtual std::shared_ptr<GMSPolygon> polygonWithPath(GMSPathPtr path) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    virtual GMSPathPtr path() const = 0;
    virtual void setPath(GMSPathPtr path) = 0;
    // None: not filled.
    virtual std::optional<cg::Color> fillColor() const = 0;
    virtual void setFillColor(const std::optional<cg::Color>& color) = 0;
    virtual std::optional<cg::Color> strokeColor() const = 0;
    virtual void setStrokeColor(const std::optional<cg::Color>& color) = 0;
    virtual double strokeWidth() const = 0;
    virtual void setStrokeWidth(double width) = 0;
};

using GMSPolygonPtr = std::shared_ptr<GMSPolygon>;
