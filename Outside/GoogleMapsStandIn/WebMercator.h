#pragma once

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"

namespace googlemaps {

// Web-Mercator points of the world on 256-point tiles: at zoom z the world is
// 256 * 2^z points wide, x east from longitude -180, y south from latitude +85.05.
// Distances use the sphere of the engine (radius 6372797.6 m), so that metres and
// points convert the same way on both backends.
class WebMercator {
  public:
    WebMercator() = delete;

    static constexpr double kTileSize = 256.0;
    static constexpr double kEarthRadius = 6372797.6;
    // The latitude where the square world ends.
    static constexpr double kMaxLatitude = 85.0511287798066;

    static double worldSize(double zoom);
    // Latitudes beyond kMaxLatitude are clamped to it.
    static cg::Point pointForCoordinate(cl::LocationCoordinate2D coordinate, double zoom);
    static cl::LocationCoordinate2D coordinateForPoint(cg::Point point, double zoom);
    static double pointsPerMeter(double latitude, double zoom);
};

}  // namespace googlemaps
