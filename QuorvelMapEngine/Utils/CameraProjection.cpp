/*
 * Implements the engine's camera model between screen points and coordinates. cameraPose() derives
 * a pose from target, latitude, zoom, rotation and viewing angle: the camera's position over the
 * max-zoom map plane, plus a rotation matrix and its inverse. It caches the last pose per thread.
 * A CameraProjectionSnapshot wraps a pose and does the per-point ray work. The public conversions
 * and corners use the current target, zoom, rotation and viewing angle. The
 * map-point-per-screen-point ratio is measured at a fixed reference zoom, both at construction and
 * whenever the view size changes.
 */
#include "QuorvelMapEngine/Utils/CameraProjection.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/Utils/GeoConstants.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "QuorvelMapEngine/Utils/ZoomLimits.h"

namespace {

using std::numbers::pi;
using namespace geo_constants;
using quorvel_engine_internal::kZOOM_USER_MAX;
using quorvel_engine_internal::kZOOM_USER_MIN;

// Intersected with the user zoom limits in zoomLevelSanitised().
constexpr float kSupportedMinZoom = 15.0f;
constexpr float kSupportedMaxZoom = 23.0f;
// Internal zoom of the reference set-up that measures map points per view point.
constexpr float kReferenceZoom = 22.0f;

// The projection's class as clients find it by name.
class CameraProjectionClassObject final : public rt::Class {
  public:
    std::string className() const override { return CameraProjection::kRuntimeName; }
};

// Registers the class object under kRuntimeName during static initialisation of this translation
// unit.
const rt::ClassRegistrar cameraProjectionRegistrar{CameraProjection::kRuntimeName,
                                                   std::make_shared<CameraProjectionClassObject>()};

Eigen::Matrix3d toEigen(const Matrix& m) {
    // Matrix keeps its nine values in row order, so they are read as row-major. Eigen's default
    // column-major layout would transpose them.
    return Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(m.values.data());
}

Matrix fromEigen(const Eigen::Matrix3d& m) {
    // Copied into row-major storage first, so the flat vector keeps Matrix's row order.
    Eigen::Matrix<double, 3, 3, Eigen::RowMajor> rowMajor = m;
    return {std::vector<double>(rowMajor.data(), rowMajor.data() + 9), 3, 3};
}

double mapPointsPerMeterAtLatitude(double latitude) {
    // The scale grows as cos(latitude) shrinks. At 60°, cos is 0.5, giving twice the map points
    // per metre of the equator.
    return 1.0 /
           (std::cos(latitude * kRadiansPerDegree) * 2.0 * pi * kEarthRadius * std::exp2(-30.0));
}

}  // namespace

std::shared_ptr<CameraProjection> CameraProjection::create(Coordinate target,
                                                           ScreenPoint dimensions) {
    return std::make_shared<CameraProjection>(target, dimensions);
}

CameraProjection::CameraProjection(Coordinate target, ScreenPoint dimensions)
    : initialMapPoint_(GeoUtils::convertCoordinateToMaxZoomMap(target)),
      cameraTargetMapPoint_(initialMapPoint_),
      cameraTarget_(target),
      mapDimensions_(dimensions),
      mapPointsPerMeterMax_(mapPointsPerMeterAtLatitude(target.lat)) {
    double ratio = ratioAtReferenceSetup(cameraTargetMapPoint_, cameraTarget_.lat);
    // With a zero width the ratio is 0/0, which is NaN. The member then keeps its default.
    if (std::isfinite(ratio) && ratio > 0) {
        mapPointScreenPointRatio_ = ratio;
    }
}

// --- corners and conversions ---------------------------------------------------------

cl::LocationCoordinate2D CameraProjection::topLeftCoordinate() const {
    return coordinateAt({0, 0});
}

cl::LocationCoordinate2D CameraProjection::bottomLeftCoordinate() const {
    return coordinateAt({0, mapDimensions_.y});
}

cl::LocationCoordinate2D CameraProjection::topRightCoordinate() const {
    return coordinateAt({mapDimensions_.x, 0});
}

cl::LocationCoordinate2D CameraProjection::bottomRightCoordinate() const {
    return coordinateAt({mapDimensions_.x, mapDimensions_.y});
}

cg::Point CameraProjection::screenCoordinateFor(cl::LocationCoordinate2D coordinate) const {
    return screenCoordinate(Coordinate::from(coordinate), cameraTargetMapPoint_, cameraTarget_.lat,
                            mapZoom_, mapRotation_, mapViewingAngle_)
        .point();
}

cl::LocationCoordinate2D CameraProjection::worldCoordinateFor(cg::Point point) const {
    return coordinateAt(ScreenPoint::from(point));
}

void CameraProjection::screenCoordinatesFor(std::span<const cl::LocationCoordinate2D> coordinates,
                                            std::span<cg::Point> points) const {
    // Either span empty means nothing to do; the snapshot does the per-point work otherwise.
    if (std::min(coordinates.size(), points.size()) == 0) {
        return;
    }
    // A single snapshot for the batch, so every point is converted with the same pose.
    snapshotOf(currentCameraPose()).screenCoordinatesFor(coordinates, points);
}

void CameraProjection::worldCoordinatesFor(std::span<const cg::Point> points,
                                           std::span<cl::LocationCoordinate2D> coordinates) const {
    if (std::min(coordinates.size(), points.size()) == 0) {
        return;
    }
    snapshotOf(currentCameraPose()).worldCoordinatesFor(points, coordinates);
}

std::shared_ptr<const QuorvelMapProjectionSnapshot> CameraProjection::snapshot() const {
    // The snapshot holds a copy of the current pose, so later camera changes do not alter it.
    return std::make_shared<const CameraProjectionSnapshot>(snapshotOf(currentCameraPose()));
}

cl::LocationCoordinate2D CameraProjection::coordinateAt(ScreenPoint point) const {
    // Intersects the screen ray with the ground plane (height 0) and converts that map point to
    // latitude and longitude.
    WorldMapPoint hit = worldMapPoint(point, cameraTargetMapPoint_, cameraTarget_.lat, mapZoom_,
                                      mapRotation_, mapViewingAngle_);
    return {GeoUtils::convertMapYToLat(hit.y, ZOOMLEVEL_MAX),
            GeoUtils::convertMapXToLong(hit.x, ZOOMLEVEL_MAX)};
}

// --- the model -----------------------------------------------------------------------

CameraGeometry CameraProjection::cameraGeometry(WorldMapPoint target, double cameraLatitude,
                                                float zoom, double rotation,
                                                double viewingAngle) const {
    // The camera distance in metres halves with each zoom step and shrinks with cos(latitude).
    double distance = std::cos(cameraLatitude * kRadiansPerDegree) * kEarthCircumference /
                      std::exp2(static_cast<double>(zoom));
    // The viewing angle is in radians, with 0 looking straight down. For example, π/3 gives height
    // = 0.5 × distance and a ground offset of about 0.866 × distance.
    double height = distance * std::cos(viewingAngle);
    // max(0, …) keeps rounding from taking the square root of a tiny negative number.
    double groundMetres = std::sqrt(std::max(0.0, distance * distance - height * height));
    // Converted with the points-per-metre scale fixed at construction, not at the current target.
    double ground = groundMetres * mapPointsPerMeterMax_;
    // The camera stands on the side away from where it looks: with no rotation south of
    // the target, looking north.
    return {target.x + std::sin(rotation) * ground, target.y + std::cos(rotation) * ground, height};
}

std::pair<Matrix, Matrix> CameraProjection::invertedProjectionMatrix(double sinx, double cosx,
                                                                     double sinz, double cosz) {
    Eigen::Matrix3d rx;
    rx << 1, 0, 0, 0, cosx, sinx, 0, -sinx, cosx;
    Eigen::Matrix3d rz;
    rz << cosz, sinz, 0, -sinz, cosz, 0, 0, 0, 1;
    // rx tilts about x by the viewing angle and rz turns about z by the rotation. The product
    // applies rz first to column vectors.
    Matrix rotation = fromEigen(rx * rz);
    // A rotation always has an inverse; the identity only guards the impossible case.
    Matrix inverted = rotation.inverted(false).value_or(fromEigen(Eigen::Matrix3d::Identity()));
    return {rotation, inverted};
}

CameraPose CameraProjection::cameraPose(WorldMapPoint target, double cameraLatitude, float zoom,
                                        double rotation, double viewingAngle) const {
    // The key compares bit patterns, so -0.0 and NaN inputs are told apart exactly as the
    // arithmetic would tell them apart.
    struct Key {
        std::array<std::uint64_t, 6> doubles;
        std::uint32_t zoom;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        bool valid = false;
        Key key;
        CameraPose pose;
    };
    // A one-entry cache per thread. Repeated calls with the same inputs, such as the four corners
    // in one frame, reuse the pose, and threads never share an entry. The pose depends only on the
    // key's fields, so two projections with equal keys may share it.
    thread_local Entry last;
    const Key key{
        {std::bit_cast<std::uint64_t>(target.x), std::bit_cast<std::uint64_t>(target.y),
         std::bit_cast<std::uint64_t>(cameraLatitude), std::bit_cast<std::uint64_t>(rotation),
         std::bit_cast<std::uint64_t>(viewingAngle),
         std::bit_cast<std::uint64_t>(mapPointsPerMeterMax_)},
        std::bit_cast<std::uint32_t>(zoom)};
    // Recomputed only on a miss; a hit skips the trigonometry and the matrix inversion.
    if (!last.valid || !(last.key == key)) {
        auto [rotationMatrix, invertedRotation] = invertedProjectionMatrix(
            std::sin(viewingAngle), std::cos(viewingAngle), std::sin(rotation), std::cos(rotation));
        last.pose = {cameraGeometry(target, cameraLatitude, zoom, rotation, viewingAngle),
                     toEigen(rotationMatrix), toEigen(invertedRotation)};
        last.key = key;
        last.valid = true;
    }
    // Returned by value, so a later miss that overwrites the entry leaves earlier results
    // untouched.
    return last.pose;
}

CameraPose CameraProjection::currentCameraPose() const {
    return cameraPose(cameraTargetMapPoint_, cameraTarget_.lat, mapZoom_, mapRotation_,
                      mapViewingAngle_);
}

WorldMapPoint CameraProjection::xyz(ScreenPoint point, WorldMapPoint target, double cameraLatitude,
                                    float zoom, double rotation, double viewingAngle,
                                    double AZ) const {
    return snapshotOf(cameraPose(target, cameraLatitude, zoom, rotation, viewingAngle))
        .groundPointAt(point, AZ);
}

CameraProjectionSnapshot CameraProjection::snapshotOf(const CameraPose& pose) const {
    return {pose, mapDimensions_, mapPointsPerMeterMax_};
}

WorldMapPoint CameraProjection::worldMapPoint(ScreenPoint point, WorldMapPoint target,
                                              double cameraLatitude, float zoom, double rotation,
                                              double viewingAngle) const {
    // The ground plane, height 0, is where the screen ray is intersected.
    return xyz(point, target, cameraLatitude, zoom, rotation, viewingAngle, 0.0);
}

ScreenPoint CameraProjection::screenCoordinate(Coordinate coordinate, WorldMapPoint target,
                                               double cameraLatitude, float zoom, double rotation,
                                               double viewingAngle) const {
    return snapshotOf(cameraPose(target, cameraLatitude, zoom, rotation, viewingAngle))
        .screenPointOf(coordinate);
}

Eigen::Vector3f CameraProjection::cameraPositionVector() const {
    CameraGeometry camera = cameraGeometry(cameraTargetMapPoint_, cameraTarget_.lat, mapZoom_,
                                           mapRotation_, mapViewingAngle_);
    // Same frame as the tile nodes: x and y are offsets from the initial map point with y negated.
    // The height is in metres and is turned into map points here.
    return {static_cast<float>(camera.cameraX - initialMapPoint_.x),
            static_cast<float>(-(camera.cameraY - initialMapPoint_.y)),
            static_cast<float>(camera.cameraZ * mapPointsPerMeterMax_)};
}

// --- view size and the pan ratio ---------------------------------------------------------

double CameraProjection::ratioAtReferenceSetup(WorldMapPoint target, double latitude) const {
    double width = mapDimensions_.x;
    // Measured with no rotation and no tilt at the reference zoom. For example, a 400-point width
    // whose top edge spans 1000 map points gives a ratio of 2.5.
    double left = worldMapPoint({0, 0}, target, latitude, kReferenceZoom, 0, 0).x;
    double right = worldMapPoint({width, 0}, target, latitude, kReferenceZoom, 0, 0).x;
    return (right - left) / width;
}

void CameraProjection::setMapDimensions(ScreenPoint dimensions) {
    bool changed = !(dimensions == mapDimensions_);
    // The new size is stored even when equal; only a real change recomputes the ratio.
    mapDimensions_ = dimensions;
    if (!changed) {
        return;
    }
    double ratio = ratioAtReferenceSetup(cameraTargetMapPoint_, cameraTarget_.lat);
    // A view without height or width has no ratio; the pan arithmetic keeps the last one
    // rather than scaling by infinity.
    if (std::isfinite(ratio) && ratio > 0) {
        mapPointScreenPointRatio_ = ratio;
    }
}

// --- zoom ------------------------------------------------------------------------------

float CameraProjection::zoomLevelSanitised(float mapZoom) const {
    // Returned as is, because std::max(lo, NaN) would quietly turn a NaN zoom into lo.
    if (std::isnan(mapZoom)) {
        return mapZoom;
    }
    // fmax/fmin treat a NaN limit as absent.
    float lo = std::fmax(kZOOM_USER_MIN.load(), kSupportedMinZoom);
    float hi = std::fmin(kZOOM_USER_MAX.load(), kSupportedMaxZoom);
    // For example, a user minimum of 10 gives lo 15. A user maximum of 30 gives hi 23, so zoom 24
    // becomes 23.
    return std::max(lo, std::min(mapZoom, hi));
}

float CameraProjection::zoomLevelToFit(Coordinate bounds1, Coordinate bounds2) const {
    double minLat = std::min(bounds1.lat, bounds2.lat);
    double maxLat = std::max(bounds1.lat, bounds2.lat);
    double minLon = std::min(bounds1.lon, bounds2.lon);
    double maxLon = std::max(bounds1.lon, bounds2.lon);

    double lonDifference = maxLon - minLon;
    if (lonDifference < 0) {
        lonDifference += 360.0;
    }
    double lonFraction = lonDifference / 360.0;

    auto rho = [](double latitude) {
        double s = std::sin(latitude * kRadiansPerDegree);
        // The Mercator ordinate atanh(sin φ), clamped to ±π and halved. The full clamped height
        // therefore gives latFraction 1.
        return std::clamp(std::log((1.0 + s) / (1.0 - s)) / 2.0, -pi, pi) / 2.0;
    };
    double latFraction = (rho(maxLat) - rho(minLat)) / pi;

    // For example, a 512-point width showing half the longitudes gives 512 / 256 / 0.5 = 4, so
    // zoom 2. The floor of 14 then applies.
    auto zoomX = static_cast<float>(std::log2(mapDimensions_.x / 256.0 / lonFraction));
    auto zoomY = static_cast<float>(std::log2(mapDimensions_.y / 256.0 / latFraction));
    // The smaller zoom is taken so that both spans fit in the view.
    float zoom = std::min(zoomX, zoomY);
    // A zero-size view with equal corners, for instance, gives 0/0 and so NaN.
    if (std::isnan(zoomX) || std::isnan(zoomY)) {
        // No usable view size or corners: the widest view rather than a NaN camera.
        return 14.0f;
    }
    // Equal corners in a non-empty view give an infinite zoom, which is caught here and returns
    // 22.
    if (zoom > 22.0f) {
        return 22.0f;
    }
    return std::max(zoom, 14.0f);
}

// Builds a quaternion from half-angle sines and cosines, with the scalar part last. All-zero
// angles give (0, 0, 0, 1).
Eigen::Vector4f CameraProjection::fromEuler(float yYaw, float xPitch, float zRoll) {
    float sr = std::sin(zRoll / 2.0f);
    float cr = std::cos(zRoll / 2.0f);
    float sp = std::sin(xPitch / 2.0f);
    float cp = std::cos(xPitch / 2.0f);
    float sy = std::sin(yYaw / 2.0f);
    float cy = std::cos(yYaw / 2.0f);
    return {sr * cp * sy + cr * sp * cy, cp * sy * cr - sp * cy * sr, cp * cy * sr - sp * sy * cr,
            sr * sp * sy + cr * cp * cy};
}
