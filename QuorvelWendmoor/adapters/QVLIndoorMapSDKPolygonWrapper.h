/*
 * Interface for a polygon adapter: a fill colour over the area enclosed by an ordered list of
 * corners.
 */
#pragma once

#include <optional>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cl/Location.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

// A filled polygon through the coordinates of `locations`.
class QVLIndoorMapSDKPolygonWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    virtual std::optional<cg::Color> fillColor() const = 0;
    // The colour is optional; an empty value is handed to the backend as is.
    virtual void setFillColor(const std::optional<cg::Color>& fillColor) = 0;
    // The corners, in order.
    virtual std::vector<cl::LocationPtr> locations() const = 0;
    // Replaces all corners at once; their order gives the outline.
    virtual void setLocations(std::vector<cl::LocationPtr> locations) = 0;
};

using QVLIndoorMapSDKPolygonWrapperPtr = std::shared_ptr<QVLIndoorMapSDKPolygonWrapper>;
