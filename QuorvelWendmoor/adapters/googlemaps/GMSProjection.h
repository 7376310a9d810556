#pragma once

#include <memory>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSVisibleRegion.h"

// Between the view points of a Google Maps view and coordinates, for the camera of the
// moment it was taken (a snapshot: later camera moves do not change it).
class GMSProjection {
  public:
    virtual ~GMSProjection() = default;

    virtual cg::Point pointForCoordinate(cl::LocationCoordinate2D coordinate) const = 0;
    virtual cl::LocationCoordinate2D coordinateForPoint(cg::Point point) const = 0;
    // View points that `meters` metres take at `coordinate`.
    virtual double pointsForMeters(double meters, cl::LocationCoordinate2D coordinate) const = 0;
    virtual GMSVisibleRegion visibleRegion() const = 0;
    virtual bool containsCoordinate(cl::LocationCoordinate2D coordinate) const = 0;
};

using GMSProjectionPtr = std::shared_ptr<const GMSProjection>;
