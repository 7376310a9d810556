/*
 * Implements the shared element geometry as pure static functions over zoom-22 map points, the
 * scene's unit. Coordinates go into the scene as an offset from the initial map point and then as
 * (x, -y); coordinateAtScenePosition undoes the negation and the offset before converting back at
 * zoom 22.
 */
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"

#include <cmath>
#include <numbers>

#include "QuorvelMapEngine/Utils/GeoConstants.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

using std::numbers::pi;
constexpr double kDegreesToRadians = pi / 180.0;

}  // namespace

double ElementGeometry::metersPerMapPointMax(double latitude) {
    return 2.0 * std::cos(latitude * kDegreesToRadians) * pi * geo_constants::kEarthRadius /
           geo_constants::kWorldSizeZoom22;
}

double ElementGeometry::screenPointScale(double mapPointScreenPointRatio, double latitude,
                                         float zoom, double metersPerMapPointMax) {
    const double metersPerMapPointAtZoom = 2.0 * pi * geo_constants::kEarthRadius *
                                           std::cos(latitude * kDegreesToRadians) /
                                           (256.0 * std::exp2(static_cast<double>(zoom)));
    // With equal latitudes the cosines cancel, leaving 2^30 / (256 * 2^zoom) = 2^(22 - zoom); e.g.
    // zoom 20 gives ratio * 4.
    return mapPointScreenPointRatio * metersPerMapPointAtZoom / metersPerMapPointMax;
}

double ElementGeometry::diameterInMapPoints(double radius, double metersPerMapPointMax) {
    // Twice the radius over metres per unit: radius 3 with 0.5 metres per unit gives 12 units.
    return 2.0 * radius / metersPerMapPointMax;
}

OpenGlPoint ElementGeometry::offsetFromInitialMapPoint(cl::LocationCoordinate2D coordinate,
                                                       WorldMapPoint initialMapPoint) {
    const WorldMapPoint point =
        GeoUtils::convertCoordinateToMaxZoomMap(Coordinate::from(coordinate));
    return {point.x - initialMapPoint.x, point.y - initialMapPoint.y};
}

scn::Vector3 ElementGeometry::scenePosition(const OpenGlPoint& offset, float z) {
    return {static_cast<float>(offset.x), -static_cast<float>(offset.y), z};
}

cl::LocationCoordinate2D ElementGeometry::coordinateAtScenePosition(const scn::Vector3& position,
                                                                    WorldMapPoint initialMapPoint) {
    // Scene y is minus the offset, so initial y - position.y is initial y + offset y, the
    // element's own map y.
    const double latitude = GeoUtils::convertMapYToLat(initialMapPoint.y - position.y(), 22);
    const double longitude = GeoUtils::convertMapXToLong(position.x() + initialMapPoint.x, 22);
    return {latitude, longitude};
}

float ElementGeometry::shortWayAngle(float angle, float current) {
    constexpr float twoPi = static_cast<float>(2.0 * pi);
    constexpr float halfTurn = static_cast<float>(pi);
    // fmod keeps the sign of angle, so result lies in (-2pi, 2pi); one turn is then added or taken
    // away toward current, e.g. angle 3.5 against current 0 becomes 3.5 - 2pi, about -2.78.
    float result = std::fmod(angle, twoPi);
    if (std::fabs(result - current) > halfTurn) {
        result += result - current > 0 ? -twoPi : twoPi;
    }
    return result;
}

scn::Matrix4 ElementGeometry::anchorPivot(cg::Point anchor, cg::Size size) {
    const auto width = static_cast<float>(size.width);
    const auto height = static_cast<float>(size.height);
    const auto ax = static_cast<float>(anchor.x);
    const auto ay = static_cast<float>(anchor.y);
    scn::Matrix4 pivot = scn::Matrix4::Identity();
    // Anchor (0.5, 0.5) gives no translation; anchor (0, 0) on a 40 x 20 icon gives (-20, 10), the
    // plane's top-left corner, y flipped because scene y points up.
    pivot(0, 3) = (ax - 0.5f) * width;
    pivot(1, 3) = -(ay - 0.5f) * height;
    return pivot;
}
