/*
 * Interface for a circle adapter; the element base supplies map attachment, z-index, payload and
 * taps.
 */
#pragma once

#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

// A circle of a radius in metres around a coordinate.
class QVLIndoorMapSDKCircleWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    // Whether animateTo() animates; otherwise callers animate in steps themselves.
    virtual bool supportsAnimation() const = 0;
    // Sets centre and radius together. Callers check supportsAnimation() before expecting a smooth
    // change.
    virtual void animateTo(cl::LocationCoordinate2D position, double radius, double duration) = 0;

    virtual cl::LocationCoordinate2D position() const = 0;
    virtual void setPosition(cl::LocationCoordinate2D position) = 0;
    // Metres.
    virtual double radius() const = 0;
    // Metres, as radius() returns.
    virtual void setRadius(double radius) = 0;
    virtual double strokeWidth() const = 0;
    virtual void setStrokeWidth(double strokeWidth) = 0;
    virtual std::optional<cg::Color> strokeColor() const = 0;
    // The colours are optional; an empty value is handed to the backend as is.
    virtual void setStrokeColor(const std::optional<cg::Color>& strokeColor) = 0;
    virtual std::optional<cg::Color> fillColor() const = 0;
    virtual void setFillColor(const std::optional<cg::Color>& fillColor) = 0;
};

using QVLIndoorMapSDKCircleWrapperPtr = std::shared_ptr<QVLIndoorMapSDKCircleWrapper>;
