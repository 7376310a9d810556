/*
 * Declares the Google Maps circle as an abstract interface. Its factory lives on class methods
 * found by name in the class registry. A circle made there is then read and changed through the
 * virtual position, radius, stroke and fill members. Like the other overlays, it shares one
 * GMSOverlay base through virtual inheritance.
 */
#pragma once

#include <memory>
#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSOverlay.h"

// A circle of the Google Maps SDK: a radius in metres around a position.
class GMSCircle : public virtual GMSOverlay {
  public:
    // The name publishedClass() looks up in the class registry.
    static constexpr char kClassName[] = "GMSCircle";

    class ClassMethods : public rt::Class {
      public:
        // No fill, black 1-point outline, not tappable.
        virtual std::shared_ptr<GMSCircle> circleWithPosition(cl::LocationCoordinate2D position,
                                                              double radius) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    // The centre; the radius is measured from it.
    virtual cl::LocationCoordinate2D position() const = 0;
    virtual void setPosition(cl::LocationCoordinate2D position) = 0;
    // Metres.
    virtual double radius() const = 0;
    virtual void setRadius(double radius) = 0;
    // Matches the 1-point outline that the factory sets.
    virtual double strokeWidth() const = 0;
    virtual void setStrokeWidth(double width) = 0;
    virtual std::optional<cg::Color> strokeColor() const = 0;
    virtual void setStrokeColor(const std::optional<cg::Color>& color) = 0;
    // The factory starts a circle with no fill.
    virtual std::optional<cg::Color> fillColor() const = 0;
    virtual void setFillColor(const std::optional<cg::Color>& color) = 0;
};

using GMSCirclePtr = std::shared_ptr<GMSCircle>;
