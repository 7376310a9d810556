#pragma once

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"

// A marker: an icon at a coordinate, upright facing the camera or lying flat.
class QuorvelMapMarker : public virtual QuorvelMapOverlay {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapMarker";

    // The position currently shown, also in the middle of an animation.
    virtual cl::LocationCoordinate2D presentedCoordinate() const = 0;
    virtual cl::LocationCoordinate2D coordinate() const = 0;
    virtual void setCoordinate(cl::LocationCoordinate2D coordinate) = 0;
    virtual void setCoordinate(cl::LocationCoordinate2D coordinate, bool animated,
                               double duration) = 0;
    // The icon, or null (the marker then shows nothing).
    virtual gfx::ImagePtr markerIcon() const = 0;
    virtual void setMarkerIcon(gfx::ImagePtr icon) = 0;
    // The icon point that stands on the coordinate, in icon units (0..1).
    virtual cg::Point groundAnchor() const = 0;
    virtual void setGroundAnchor(cg::Point anchor) = 0;
    virtual bool isFlat() const = 0;
    virtual void setIsFlat(bool flat) = 0;
    virtual bool isDraggable() const = 0;
    virtual void setIsDraggable(bool draggable) = 0;
    // Degrees.
    virtual double markerRotation() const = 0;
    virtual void setMarkerRotation(double rotation) = 0;
    virtual void setRotation(double rotation, bool animated, double duration) = 0;
    // Sets the animation duration (seconds) shared by all markers of the process; a
    // class-wide value reached through any marker.
    virtual void setMarkerAnimationDuration(double duration) = 0;
};
