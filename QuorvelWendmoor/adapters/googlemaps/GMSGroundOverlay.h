#pragma once

#include <memory>
#include <optional>

#include "Platform/gfx/Image.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCoordinateBounds.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSOverlay.h"

// A picture of the Google Maps SDK laid on the map between the corners of its bounds and
// turned by its bearing around their middle. Without bounds or picture it shows nothing.
class GMSGroundOverlay : public virtual GMSOverlay {
  public:
    static constexpr char kClassName[] = "GMSGroundOverlay";

    class ClassMethods : public rt::Class {
      public:
        // Not tappable, opaque, bearing 0.
        virtual std::shared_ptr<GMSGroundOverlay> groundOverlayWithBounds(
            const std::optional<GMSCoordinateBounds>& bounds, gfx::ImagePtr icon) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    virtual std::optional<GMSCoordinateBounds> bounds() const = 0;
    virtual void setBounds(const std::optional<GMSCoordinateBounds>& bounds) = 0;
    virtual gfx::ImagePtr icon() const = 0;
    virtual void setIcon(gfx::ImagePtr icon) = 0;
    // Degrees clockwise.
    virtual double bearing() const = 0;
    virtual void setBearing(double bearing) = 0;
    virtual float opacity() const = 0;
    virtual void setOpacity(float opacity) = 0;
};

using GMSGroundOverlayPtr = std::shared_ptr<GMSGroundOverlay>;
