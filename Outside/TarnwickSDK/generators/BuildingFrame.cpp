/*
 * Maps building-local metres onto Web-Mercator unit coordinates and on to latitude and longitude,
 * using one scale fixed at the origin's latitude so the mapping stays linear.
 */
#include "BuildingFrame.h"

#include <cmath>

namespace samplebuilding {
namespace {

constexpr double kEquatorMetres = 40075016.686;
constexpr double kDegToRad = M_PI / 180.0;

double mercatorXOfLongitude(double longitude) {
    return (longitude + 180.0) / 360.0;
}

double mercatorYOfLatitude(double latitude) {
    double phi = latitude * kDegToRad;
    // At the equator this gives 0.5, and it falls towards 0 going north.
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0;
}

}  // namespace

BuildingFrame::BuildingFrame()
    : originMercatorX_(mercatorXOfLongitude(kOriginLongitude)),
      originMercatorY_(mercatorYOfLatitude(kOriginLatitude)),
      mercatorPerMetre_(1.0 / (kEquatorMetres * std::cos(kOriginLatitude * kDegToRad))) {}

double BuildingFrame::mercatorX(double x) const {
    return originMercatorX_ + x * mercatorPerMetre_;
}

double BuildingFrame::mercatorY(double y) const {
    // Subtracted because Mercator y grows southwards while local y grows northwards.
    return originMercatorY_ - y * mercatorPerMetre_;
}

double BuildingFrame::localX(double mx) const {
    return (mx - originMercatorX_) / mercatorPerMetre_;
}

double BuildingFrame::localY(double my) const {
    return (originMercatorY_ - my) / mercatorPerMetre_;
}

LatLon BuildingFrame::toLatLon(double x, double y) const {
    double mx = mercatorX(x);
    double my = mercatorY(y);
    double longitude = mx * 360.0 - 180.0;
    // Inverts mercatorYOfLatitude, turning Mercator y back into degrees.
    double latitude = std::atan(std::sinh(M_PI * (1.0 - 2.0 * my))) / kDegToRad;
    return {latitude, longitude};
}

}  // namespace samplebuilding
