#pragma once

#include <cstdint>

namespace samplebuilding {

struct LatLon {
    double latitude = 0;
    double longitude = 0;
};

// Places the building on the globe. Local positions are metres east (x) and north (y)
// of the building's south-west corner; they map linearly onto Web-Mercator, the space
// in which maps draw a plan picture between its corners, so picture, tiles and venue
// coordinates agree exactly.
class BuildingFrame {
  public:
    // A fictional site; any place would do.
    static constexpr double kOriginLatitude = 47.4;
    static constexpr double kOriginLongitude = 8.5;

    BuildingFrame();

    LatLon toLatLon(double x, double y) const;
    // Web-Mercator position of a local point, the world being [0, 1] in both axes,
    // y growing southwards.
    double mercatorX(double x) const;
    double mercatorY(double y) const;
    // Local metres of a Web-Mercator position.
    double localX(double mercatorX) const;
    double localY(double mercatorY) const;

  private:
    double originMercatorX_;
    double originMercatorY_;
    double mercatorPerMetre_;
};

}  // namespace samplebuilding
