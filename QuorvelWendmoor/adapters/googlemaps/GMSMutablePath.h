#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/googlemaps/GMSPath.h"

// A path that grows: coordinates are added at its end.
class GMSMutablePath final : public GMSPath {
  public:
    void addCoordinate(cl::LocationCoordinate2D coordinate) { coordinates_.push_back(coordinate); }
    void removeAllCoordinates() { coordinates_.clear(); }
};
