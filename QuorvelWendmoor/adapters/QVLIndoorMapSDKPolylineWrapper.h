#pragma once

#include <optional>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cl/Location.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

// A line through the coordinates of `locations`.
class QVLIndoorMapSDKPolylineWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    // View points.
    virtual double strokeWidth() const = 0;
    virtual void setStrokeWidth(double strokeWidth) = 0;
    virtual std::optional<cg::Color> strokeColor() const = 0;
    virtual void setStrokeColor(const std::optional<cg::Color>& strokeColor) = 0;
    // The vertices, in order.
    virtual std::vector<cl::LocationPtr> locations() const = 0;
    virtual void setLocations(std::vector<cl::LocationPtr> locations) = 0;
    // Start and end colour of a shaded line. Fewer than two colours draw a solid line
    // (a single colour becomes the stroke colour); colours after the second are not used.
    virtual std::vector<cg::Color> strokeGradient() const = 0;
    virtual void setStrokeGradient(std::vector<cg::Color> strokeGradient) = 0;
    virtual bool dashed() const = 0;
    virtual void setDashed(bool dashed) = 0;
};

using QVLIndoorMapSDKPolylineWrapperPtr = std::shared_ptr<QVLIndoorMapSDKPolylineWrapper>;
