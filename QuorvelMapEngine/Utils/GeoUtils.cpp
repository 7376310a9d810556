/*
 * Implements the engine's Web-Mercator and spherical-earth arithmetic: latitude and longitude to
 * map points at any zoom and back, the ground scale, bearing, great-circle distance, destination
 * point and a box test. Map x grows east from longitude -180 and map y grows south from the top,
 * over a world 256 * 2^zoom points wide. The cl::LocationCoordinate2D wrappers convert to
 * Coordinate and call the Coordinate versions. A class object that forwards to them is registered
 * under the published runtime name.
 */
#include "QuorvelMapEngine/Utils/GeoUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineGeoUtils.h"
#include "QuorvelMapEngine/Utils/GeoConstants.h"

namespace {

using std::numbers::pi;
using namespace geo_constants;

// Zoom values are Float; the power of two is taken in double precision.
double scaleAt(float zoom) {
    // Fractional zooms are allowed: 1.5 gives about 2.83.
    return std::exp2(static_cast<double>(zoom));
}

// Brings a longitude outside [-180, 180] back by whole turns. Computed in one step
// rather than turn by turn, so a huge map x cannot keep the caller busy.
double normaliseLongitude(double lon) {
    // Done in one step: 550 gives ceil(370 / 360) = 2 turns, so -170, while exactly 180 or -180 is
    // kept.
    if (lon > 180.0) {
        return lon - 360.0 * std::ceil((lon - 180.0) / 360.0);
    }
    if (lon < -180.0) {
        return lon + 360.0 * std::ceil((-180.0 - lon) / 360.0);
    }
    return lon;
}

// The class object published as "QuorvelMapEngineGeoUtils".
class GeoUtilsClassObject final : public rt::Class, public QuorvelMapEngineGeoUtils {
  public:
    std::string className() const override { return kRuntimeName; }

    // The overrides below forward to GeoUtils unchanged.
    double getBearing(cl::LocationCoordinate2D from, cl::LocationCoordinate2D to) const override {
        return GeoUtils::getBearing(from, to);
    }
    cl::LocationCoordinate2D getCoordinate(cl::LocationCoordinate2D from, double bearing,
                                           double distance) const override {
        return GeoUtils::getCoordinate(from, bearing, distance);
    }
    double getDistanceBetween(cl::LocationCoordinate2D a,
                              cl::LocationCoordinate2D b) const override {
        return GeoUtils::getDistanceBetween(a, b);
    }
    double convertLatToMapY(double latitude, float zoom) const override {
        return GeoUtils::convertLatToMapY(latitude, zoom);
    }
    double convertMapYToLat(double mapY, float zoom) const override {
        return GeoUtils::convertMapYToLat(mapY, zoom);
    }
    double convertLongToMapX(double longitude, float zoom) const override {
        return GeoUtils::convertLongToMapX(longitude, zoom);
    }
    double convertMapXToLong(double mapX, float zoom) const override {
        return GeoUtils::convertMapXToLong(mapX, zoom);
    }
    double metersPerMapPoint(double latitude, float zoom) const override {
        return GeoUtils::metersPerMapPoint(latitude, zoom);
    }
    double mapPointsPerMeter(double latitude, float zoom) const override {
        return GeoUtils::mapPointsPerMeter(latitude, zoom);
    }
};

// One shared instance, registered when this file's statics are initialised.
const rt::ClassRegistrar geoUtilsRegistrar{QuorvelMapEngineGeoUtils::kRuntimeName,
                                           std::make_shared<GeoUtilsClassObject>()};

}  // namespace

double GeoUtils::getBearing(cl::LocationCoordinate2D from, cl::LocationCoordinate2D to) {
    return bearing(Coordinate::from(from), Coordinate::from(to));
}

cl::LocationCoordinate2D GeoUtils::getCoordinate(cl::LocationCoordinate2D from, double bearing,
                                                 double distance) {
    return coordinate(Coordinate::from(from), bearing, distance).locationCoordinate();
}

double GeoUtils::getDistanceBetween(cl::LocationCoordinate2D coordinate1,
                                    cl::LocationCoordinate2D coordinate2) {
    return distanceBetween(Coordinate::from(coordinate1), Coordinate::from(coordinate2));
}

// Latitude 0 at zoom 0 gives log(tan(pi / 4)) = 0 and so pi * 40.74 ≈ 128, the middle of the
// 256-point world; latitudes beyond about ±85.05 fall outside it.
double GeoUtils::convertLatToMapY(double latitude, float zoom) {
    double s = scaleAt(zoom) * kPointsPerRadianZoom0;
    return (pi - std::log(std::tan(latitude * kRadiansPerDegree / 2.0 + pi / 4.0))) * s;
}

// The inverse of convertLatToMapY: 128 at zoom 0 gives exp(0) = 1 and so latitude 0.
double GeoUtils::convertMapYToLat(double mapY, float zoom) {
    return (2.0 * std::atan(std::exp(pi - mapY * HALF_DIM_PI_INV / scaleAt(zoom))) - pi / 2.0) /
           kRadiansPerDegree;
}

double GeoUtils::convertLongToMapX(double longitude, float zoom) {
    return (longitude * kRadiansPerDegree + pi) * scaleAt(zoom) * kPointsPerRadianZoom0;
}

// Map x 0 gives -180 and 256 at zoom 0 gives 180; an x beyond the world is wrapped back.
double GeoUtils::convertMapXToLong(double mapX, float zoom) {
    return normaliseLongitude(mapX * HALF_DIM_PI_INV / (scaleAt(zoom) * kRadiansPerDegree) - 180.0);
}

// At the equator and zoom 0 one map point covers the circumference over 256, about 156,412 m. The
// cosine shrinks this towards the poles, where it nears zero and mapPointsPerMeter grows very
// large.
double GeoUtils::metersPerMapPoint(double latitude, float zoom) {
    return std::cos(latitude * kRadiansPerDegree) * 2.0 * pi * kEarthRadius /
           (256.0 * scaleAt(zoom));
}

double GeoUtils::mapPointsPerMeter(double latitude, float zoom) {
    return 1.0 / metersPerMapPoint(latitude, zoom);
}

WorldMapPoint GeoUtils::convertCoordinateToMap(Coordinate coordinate, float zoom) {
    return {convertLongToMapX(coordinate.lon, zoom), convertLatToMapY(coordinate.lat, zoom)};
}

// The zoom-22 projection with its scale folded into a constant, so no power of two is taken per
// call.
WorldMapPoint GeoUtils::convertCoordinateToMaxZoomMap(Coordinate coordinate) {
    double lambda = coordinate.lon * kRadiansPerDegree;
    double phi = coordinate.lat * kRadiansPerDegree;
    return {(lambda + pi) * kPointsPerRadianZoom22,
            (pi - std::log(std::tan(pi / 4.0 + phi / 2.0))) * kPointsPerRadianZoom22};
}

double GeoUtils::bearing(Coordinate from, Coordinate to) {
    double phi1 = from.lat * kRadiansPerDegree;
    double phi2 = to.lat * kRadiansPerDegree;
    double deltaLambda = (to.lon - from.lon) * kRadiansPerDegree;
    double theta = std::atan2(
        std::sin(deltaLambda) * std::cos(phi2),
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(deltaLambda));
    // atan2 gives (-pi, pi], and adding 2 pi then taking fmod yields [0, 2 pi) radians clockwise
    // from north, so due east along the equator gives pi / 2.
    return std::fmod(theta + 2.0 * pi, 2.0 * pi);
}

double GeoUtils::distanceBetween(Coordinate coordinate1, Coordinate coordinate2) {
    double sinHalfLat = std::sin((coordinate2.lat - coordinate1.lat) * kRadiansPerDegree / 2.0);
    double sinHalfLon = std::sin((coordinate2.lon - coordinate1.lon) * kRadiansPerDegree / 2.0);
    double a = sinHalfLat * sinHalfLat + std::cos(coordinate1.lat * kRadiansPerDegree) *
                                             std::cos(coordinate2.lat * kRadiansPerDegree) *
                                             sinHalfLon * sinHalfLon;
    // Haversine: the half-angle sines are combined into a, then the central angle is multiplied by
    // the engine's radius, giving metres.
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * kEarthRadius;
}

Coordinate GeoUtils::coordinate(Coordinate from, double bearing, double distance) {
    // bearing is in radians and distance in metres, and the angular distance is the arc over the
    // radius.
    double delta = distance / kEarthRadius;
    double phi1 = from.lat * kRadiansPerDegree;
    double lambda1 = from.lon * kRadiansPerDegree;
    double phi2 = std::asin(std::sin(phi1) * std::cos(delta) +
                            std::cos(phi1) * std::sin(delta) * std::cos(bearing));
    double lambda2 = lambda1 + std::atan2(std::sin(bearing) * std::sin(delta) * std::cos(phi1),
                                          std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    // The longitude is returned as is, not brought back into [-180, 180].
    return {phi2 / kRadiansPerDegree, lambda2 / kRadiansPerDegree};
}

bool GeoUtils::mapPoint(WorldMapPoint point, const std::vector<WorldMapPoint>& corners) {
    // Starting from the extreme doubles, an empty corner list leaves min above max, so every point
    // is outside.
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double maxX = -DBL_MAX;
    double maxY = -DBL_MAX;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    // Strict bounds: a point on the box edge counts as outside.
    return minX < point.x && point.x < maxX && minY < point.y && point.y < maxY;
}
