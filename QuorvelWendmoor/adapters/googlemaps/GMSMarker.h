#pragma once

#include <memory>
#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSOverlay.h"

// A marker of the Google Maps SDK: a picture standing on a position. A change of position
// or rotation made inside an animation transaction (ui::Transaction) with a duration
// moves or turns the drawn marker over that duration; the properties read the new values
// at once.
class GMSMarker : public virtual GMSOverlay {
  public:
    static constexpr char kClassName[] = "GMSMarker";

    class ClassMethods : public rt::Class {
      public:
        // Tappable, upright, anchored at the bottom middle (0.5, 1), opaque, no icon (the
        // default picture is drawn).
        virtual std::shared_ptr<GMSMarker> markerWithPosition(
            cl::LocationCoordinate2D position) const = 0;
        // The default marker picture in `color` (the SDK's red without one).
        virtual gfx::ImagePtr markerImageWithColor(const std::optional<cg::Color>& color) const = 0;
    };
    // The published class, or null while the SDK is absent.
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    virtual cl::LocationCoordinate2D position() const = 0;
    virtual void setPosition(cl::LocationCoordinate2D position) = 0;
    // Where the marker is drawn now: on its way while a position change is animated.
    virtual cl::LocationCoordinate2D presentedPosition() const = 0;
    // Null: the default picture.
    virtual gfx::ImagePtr icon() const = 0;
    virtual void setIcon(gfx::ImagePtr icon) = 0;
    // The point of the picture on the position, in unit coordinates of the picture.
    virtual cg::Point groundAnchor() const = 0;
    virtual void setGroundAnchor(cg::Point anchor) = 0;
    virtual bool draggable() const = 0;
    virtual void setDraggable(bool draggable) = 0;
    // Lies flat on the map: turns with it (rotation counted from north) instead of facing
    // the viewer (rotation counted from the screen's up).
    virtual bool flat() const = 0;
    virtual void setFlat(bool flat) = 0;
    // Degrees clockwise.
    virtual double rotation() const = 0;
    virtual void setRotation(double rotation) = 0;
    // Where the marker is drawn turned now: on its way while a turn is animated.
    virtual double presentedRotation() const = 0;
    virtual float opacity() const = 0;
    virtual void setOpacity(float opacity) = 0;
};

using GMSMarkerPtr = std::shared_ptr<GMSMarker>;
