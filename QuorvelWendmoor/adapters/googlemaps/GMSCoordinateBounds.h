#pragma once

#include <algorithm>

#include "Platform/cl/LocationCoordinate2D.h"

// A box on the map between a south-west and a north-east corner, as the Google Maps SDK
// takes it for ground overlays and camera-target bounds. A value.
class GMSCoordinateBounds {
  public:
    // The box spanned by two corners, whichever two opposite corners they are.
    GMSCoordinateBounds(cl::LocationCoordinate2D coordinate1, cl::LocationCoordinate2D coordinate2)
        : southWest_{std::min(coordinate1.latitude, coordinate2.latitude),
                     std::min(coordinate1.longitude, coordinate2.longitude)},
          northEast_{std::max(coordinate1.latitude, coordinate2.latitude),
                     std::max(coordinate1.longitude, coordinate2.longitude)} {}

    cl::LocationCoordinate2D southWest() const { return southWest_; }
    cl::LocationCoordinate2D northEast() const { return northEast_; }
    bool containsCoordinate(cl::LocationCoordinate2D c) const {
        return c.latitude >= southWest_.latitude && c.latitude <= northEast_.latitude &&
               c.longitude >= southWest_.longitude && c.longitude <= northEast_.longitude;
    }

    friend bool operator==(const GMSCoordinateBounds&, const GMSCoordinateBounds&) = default;

  private:
    cl::LocationCoordinate2D southWest_;
    cl::LocationCoordinate2D northEast_;
};
