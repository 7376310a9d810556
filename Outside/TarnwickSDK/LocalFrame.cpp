/*
 * Projects coordinates to a flat east/north plane and back, using fixed metres-per-degree scales
 * taken at the origin. Latitude is scaled on the sphere of cl::Location, and longitude is shrunk
 * by the cosine of the origin's latitude, so at 60 degrees a degree of longitude is half a degree
 * of latitude.
 */
#include "Outside/TarnwickSDK/LocalFrame.h"

#include <cmath>

namespace tarnwick {
namespace {
// The sphere of cl::Location.
constexpr double kEarthRadiusMetres = 6371008.8;
constexpr double kDegToRad = M_PI / 180.0;
}  // namespace

double Vec2::length() const {
    return std::hypot(x, y);
}

LocalFrame::LocalFrame(cl::LocationCoordinate2D origin)
    : origin_(origin),
      metresPerDegreeLatitude_(kEarthRadiusMetres * kDegToRad),
      metresPerDegreeLongitude_(kEarthRadiusMetres * kDegToRad *
                                std::cos(origin.latitude * kDegToRad)) {}

Vec2 LocalFrame::toLocal(cl::LocationCoordinate2D coordinate) const {
    return {(coordinate.longitude - origin_.longitude) * metresPerDegreeLongitude_,
            (coordinate.latitude - origin_.latitude) * metresPerDegreeLatitude_};
}

cl::LocationCoordinate2D LocalFrame::toCoordinate(Vec2 local) const {
    // A default-built frame has zero scales; these checks make it return its (0, 0) origin instead
    // of dividing by zero.
    double lon = metresPerDegreeLongitude_ > 0 ? local.x / metresPerDegreeLongitude_ : 0;
    double lat = metresPerDegreeLatitude_ > 0 ? local.y / metresPerDegreeLatitude_ : 0;
    return {origin_.latitude + lat, origin_.longitude + lon};
}

}  // namespace tarnwick
