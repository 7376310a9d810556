/*
 * Converts between latitude/longitude and points on the square Web-Mercator world of MapSizeWorld.
 */
#include "Platform/mk/MapPoint.h"

#include <algorithm>
#include <cmath>

namespace mk {
namespace {
// Web-Mercator stops at the latitude where the square world ends.
constexpr double kMaxLatitude = 85.05112877980659;
}  // namespace

MapPoint MapPointForCoordinate(const cl::LocationCoordinate2D& coordinate) {
    return {MapPointXForLongitude(coordinate.longitude), MapPointYForLatitude(coordinate.latitude)};
}

double MapPointXForLongitude(double longitude) {
    // Linear in longitude: longitude 0 gives half the width, 134217728.
    return (longitude + 180.0) / 360.0 * MapSizeWorld.width;
}

double MapPointYForLatitude(double latitude) {
    // Clamping keeps y within the world's height. Latitude 0 gives tan 0 + 1/cos 0 = 1 and log 1 =
    // 0, so y is half the height.
    double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * M_PI / 180.0;
    return (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 * MapSizeWorld.height;
}

cl::LocationCoordinate2D CoordinateForMapPoint(const MapPoint& point) {
    double longitude = point.x / MapSizeWorld.width * 360.0 - 180.0;
    double n = M_PI - 2.0 * M_PI * point.y / MapSizeWorld.height;
    // Inverse of the Mercator y: y = 0 gives about 85.0511 degrees.
    double latitude = 180.0 / M_PI * std::atan(std::sinh(n));
    return {latitude, longitude};
}

}  // namespace mk
