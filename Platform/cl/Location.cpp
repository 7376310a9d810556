/*
 * Stores one location fix and measures great-circle distance with the haversine formula on a
 * spherical Earth of mean radius.
 */
#include "Platform/cl/Location.h"

#include <cmath>

#include "Platform/dispatch/RunLoop.h"

namespace cl {
namespace {
constexpr double kEarthRadiusMetres = 6371008.8;
constexpr double kDegToRad = M_PI / 180.0;
}  // namespace

Location::Location(LocationCoordinate2D coordinate, double altitude, double horizontalAccuracy,
                   double verticalAccuracy, double course, double speed, double timestamp)
    : coordinate_(coordinate),
      altitude_(altitude),
      horizontalAccuracy_(horizontalAccuracy),
      verticalAccuracy_(verticalAccuracy),
      course_(course),
      speed_(speed),
      timestamp_(timestamp) {}

Location::Location(double latitude, double longitude)
    : coordinate_{latitude, longitude}, timestamp_(dispatch::RunLoop::main().wallClockNow()) {}

double Location::distanceFromLocation(const Location& other) const {
    double lat1 = coordinate_.latitude * kDegToRad;
    double lat2 = other.coordinate_.latitude * kDegToRad;
    double dLat = lat2 - lat1;
    double dLon = (other.coordinate_.longitude - coordinate_.longitude) * kDegToRad;
    // This is the haversine term. Two equator points one degree of longitude apart give h =
    // sin²(0.5°), and the result is about 111195 m.
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Capping h at 1 keeps rounding, for example near antipodal points, from giving asin an
    // argument above 1 and returning NaN.
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

}  // namespace cl
