/*
 * Implements the camera model for one fixed pose: groundPointAt casts a ray from a view point,
 * rotates it into the model frame and meets it with a horizontal plane, and screenPointOf rotates
 * a coordinate's offset from the camera and divides by depth. The batch methods loop over these
 * two.
 */
#include "QuorvelMapEngine/Utils/CameraProjectionSnapshot.h"

#include <Eigen/Dense>
#include <algorithm>
#include <bit>
#include <cstdint>

#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

// focalLength_ is half the height times cos 30 / sin 30, so a view 800 high gives about 692.8.
CameraProjectionSnapshot::CameraProjectionSnapshot(const CameraPose& pose, ScreenPoint dimensions,
                                                   double mapPointsPerMeterMax)
    : pose_(pose),
      dimensions_(dimensions),
      mapPointsPerMeterMax_(mapPointsPerMeterMax),
      focalLength_((dimensions.y / 2.0) * 0.8660254037844387 / 0.49999999999999994) {}

WorldMapPoint CameraProjectionSnapshot::groundPointAt(ScreenPoint point, double height) const {
    const CameraGeometry& camera = pose_.camera;
    // Camera-frame direction: x mirrored about the centre, y measured downwards, depth the focal
    // length.
    Eigen::Vector3d direction(-(point.x - dimensions_.x / 2.0), point.y - dimensions_.y / 2.0,
                              focalLength_);
    Eigen::Vector3d u = pose_.inverted * direction;
    // A ray parallel to the plane has u.z() zero and gives non-finite map coordinates.
    double lambda = (height - camera.cameraZ) / u.z();
    // Map y grows southwards while model y points north, hence the subtraction.
    return {camera.cameraX + lambda * u.x() * mapPointsPerMeterMax_,
            camera.cameraY - lambda * u.y() * mapPointsPerMeterMax_};
}

ScreenPoint CameraProjectionSnapshot::screenPointOf(Coordinate coordinate) const {
    const CameraGeometry& camera = pose_.camera;
    WorldMapPoint p = GeoUtils::convertCoordinateToMaxZoomMap(coordinate);
    // North is flipped to match the model, and the point lies on the map plane, cameraZ below the
    // camera.
    Eigen::Vector3d offset((p.x - camera.cameraX) / mapPointsPerMeterMax_,
                           -(p.y - camera.cameraY) / mapPointsPerMeterMax_, -camera.cameraZ);
    Eigen::Vector3d e = pose_.rotation * offset;
    return {dimensions_.x / 2.0 - focalLength_ * e.x() / e.z(),
            dimensions_.y / 2.0 + focalLength_ * e.y() / e.z()};
}

void CameraProjectionSnapshot::screenCoordinatesFor(
    std::span<const cl::LocationCoordinate2D> coordinates, std::span<cg::Point> points) const {
    // Surplus entries of the longer span are left untouched.
    const std::size_t n = std::min(coordinates.size(), points.size());
    for (std::size_t i = 0; i < n; ++i) {
        points[i] = screenPointOf(Coordinate::from(coordinates[i])).point();
    }
}

void CameraProjectionSnapshot::worldCoordinatesFor(
    std::span<const cg::Point> points, std::span<cl::LocationCoordinate2D> coordinates) const {
    const std::size_t n = std::min(coordinates.size(), points.size());
    // Points on one screen row meet the ground at one map y when the camera is not turned,
    // and the latitude is the costly part: it is taken again only for another map y (the
    // same bits give the same latitude, so the answers stay those of one call each).
    std::uint64_t lastMapY = 0;
    double lastLatitude = 0;
    bool haveLast = false;
    for (std::size_t i = 0; i < n; ++i) {
        const WorldMapPoint hit = groundPointAt(ScreenPoint::from(points[i]), 0.0);
        // Comparing bits makes 0.0 and -0.0 count as different map y.
        const auto mapY = std::bit_cast<std::uint64_t>(hit.y);
        if (!haveLast || mapY != lastMapY) {
            lastLatitude = GeoUtils::convertMapYToLat(hit.y, ZOOMLEVEL_MAX);
            lastMapY = mapY;
            haveLast = true;
        }
        coordinates[i] = {lastLatitude, GeoUtils::convertMapXToLong(hit.x, ZOOMLEVEL_MAX)};
    }
}
