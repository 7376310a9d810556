#pragma once

#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

// A marker: a picture standing on (or lying flat at) a coordinate. Live marker adapters
// count in rt::LiveCount<QVLIndoorMapSDKMarkerWrapper>.
class QVLIndoorMapSDKMarkerWrapper : public virtual QVLIndoorMapSDKOverlayWrapper,
                                     public rt::LiveCount<QVLIndoorMapSDKMarkerWrapper> {
  public:
    // Moves the marker to `coordinate` over `duration` seconds.
    virtual void animatePositionUpdateTo(cl::LocationCoordinate2D coordinate, double duration) = 0;
    // Turns the marker to `rotation` degrees over `duration` seconds.
    virtual void animateRotationTo(double rotation, double duration) = 0;
    // The backend's default marker picture in that colour.
    virtual gfx::ImagePtr iconForColor(const std::optional<cg::Color>& color) const = 0;

    // The position shown (mid-animation while moving); invalid before the marker has one.
    virtual cl::LocationCoordinate2D position() const = 0;
    virtual void setPosition(cl::LocationCoordinate2D position) = 0;
    virtual gfx::ImagePtr icon() const = 0;
    virtual void setIcon(gfx::ImagePtr icon) = 0;
    // The point of the picture that sits on the position, in unit coordinates of the
    // picture.
    virtual cg::Point groundAnchor() const = 0;
    virtual void setGroundAnchor(cg::Point groundAnchor) = 0;
    virtual bool draggable() const = 0;
    virtual void setDraggable(bool draggable) = 0;
    // Lies flat on the map and turns with it.
    virtual bool flat() const = 0;
    virtual void setFlat(bool flat) = 0;
    // Degrees.
    virtual double rotation() const = 0;
    virtual void setRotation(double rotation) = 0;
    virtual float opacity() const = 0;
    virtual void setOpacity(float opacity) = 0;
};

using QVLIndoorMapSDKMarkerWrapperPtr = std::shared_ptr<QVLIndoorMapSDKMarkerWrapper>;
