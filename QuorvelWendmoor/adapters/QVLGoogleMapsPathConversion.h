#pragma once

#include <vector>

#include "Platform/cl/Location.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPath.h"

// Between the adapters' location lists and the SDK's paths (polylines and polygons).
class QVLGoogleMapsPathConversion {
  public:
    QVLGoogleMapsPathConversion() = delete;

    // A new path of the locations' coordinates in order; missing locations are left out.
    static GMSPathPtr pathOfLocations(const std::vector<cl::LocationPtr>& locations);
    // New locations (latitude and longitude only) of the path's coordinates in order; none
    // for no path.
    static std::vector<cl::LocationPtr> locationsOfPath(const GMSPathPtr& path);
};
