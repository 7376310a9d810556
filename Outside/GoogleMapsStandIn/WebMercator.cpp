/*
 * Converts between latitude/longitude and Web-Mercator world points at a given zoom, and gives the
 * map scale in points per metre. Every function derives the world's width from worldSize.
 */
#include "Outside/GoogleMapsStandIn/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace googlemaps {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

}  // namespace

double WebMercator::worldSize(double zoom) {
    // E.g. zoom 2 gives 256 × 4 = 1024 points; fractional zooms scale smoothly between the powers
    // of two.
    return kTileSize * std::exp2(zoom);
}

cg::Point WebMercator::pointForCoordinate(cl::LocationCoordinate2D coordinate, double zoom) {
    const double size = worldSize(zoom);
    const double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude);
    const double x = (coordinate.longitude + 180.0) / 360.0 * size;
    const double sinLatitude = std::sin(latitude * kDegrees);
    // Latitude 0 makes the log 0, so y is half the world. The clamp keeps sinLatitude away from
    // ±1, where the log would diverge.
    const double y =
        (0.5 - std::log((1.0 + sinLatitude) / (1.0 - sinLatitude)) / (4.0 * std::numbers::pi)) *
        size;
    return {x, y};
}

cl::LocationCoordinate2D WebMercator::coordinateForPoint(cg::Point point, double zoom) {
    const double size = worldSize(zoom);
    const double longitude = point.x / size * 360.0 - 180.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * point.y / size);
    const double latitude = std::atan(std::sinh(n)) / kDegrees;
    return {latitude, longitude};
}

double WebMercator::pointsPerMeter(double latitude, double zoom) {
    const double metresPerPoint =
        std::cos(latitude * kDegrees) * 2.0 * std::numbers::pi * kEarthRadius / worldSize(zoom);
    return 1.0 / metresPerPoint;
}

}  // namespace googlemaps
