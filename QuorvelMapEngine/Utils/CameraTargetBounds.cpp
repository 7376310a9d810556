/*
 * Clamps a camera target to a box given by two corners. Both corners go to zoom-22 map points, and
 * a target strictly inside is returned as is. Otherwise the corners are ranked by distance and the
 * target is projected onto the segments from the nearest one, with that corner as the last resort.
 */
#include "QuorvelMapEngine/Utils/CameraTargetBounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

double distance(WorldMapPoint a, WorldMapPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The foot of the perpendicular from `p` on the line a-b, when it lies on the segment
// within `tolerance` (judged by the length detour through the foot).
std::optional<WorldMapPoint> footOnSegment(WorldMapPoint p, WorldMapPoint a, WorldMapPoint b,
                                           double tolerance) {
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double lengthSquared = dx * dx + dy * dy;
    // Coinciding end points give no line to project on.
    if (lengthSquared == 0) {
        return std::nullopt;
    }
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    WorldMapPoint foot{a.x + t * dx, a.y + t * dy};
    // The foot lies on the segment only when the two parts add up to its length; a=(0,0),
    // b=(10,0), p=(15,3) gives foot (15,0) and detour 10, so it is rejected.
    double detour = std::abs(distance(a, b) - (distance(b, foot) + distance(a, foot)));
    if (detour < tolerance) {
        return foot;
    }
    return std::nullopt;
}

}  // namespace

WorldMapPoint CameraTargetBounds::clamp(WorldMapPoint target, cl::LocationCoordinate2D northEast,
                                        cl::LocationCoordinate2D southWest,
                                        double mapPointsPerMeter) {
    if (!cl::LocationCoordinate2DIsValid(northEast) ||
        !cl::LocationCoordinate2DIsValid(southWest)) {
        return target;
    }
    // Map y grows southwards, so yN is smaller than yS.
    double xE = GeoUtils::convertLongToMapX(northEast.longitude, ZOOMLEVEL_MAX);
    double yN = GeoUtils::convertLatToMapY(northEast.latitude, ZOOMLEVEL_MAX);
    double xW = GeoUtils::convertLongToMapX(southWest.longitude, ZOOMLEVEL_MAX);
    double yS = GeoUtils::convertLatToMapY(southWest.latitude, ZOOMLEVEL_MAX);
    // In this order, which also breaks ties between equally distant corners.
    std::array<WorldMapPoint, 4> corners{WorldMapPoint{xE, yN}, WorldMapPoint{xW, yN},
                                         WorldMapPoint{xW, yS}, WorldMapPoint{xE, yS}};
    // The inside test is strict, so a target on an edge goes on to the projection.
    if (GeoUtils::mapPoint(target, {corners.begin(), corners.end()})) {
        return target;
    }
    std::stable_sort(corners.begin(), corners.end(), [&](WorldMapPoint a, WorldMapPoint b) {
        return distance(a, target) < distance(b, target);
    });
    // A tenth of a metre, in map points.
    double tolerance = 0.1 * mapPointsPerMeter;
    if (auto foot = footOnSegment(target, corners[0], corners[1], tolerance)) {
        return *foot;
    }
    if (auto foot = footOnSegment(target, corners[0], corners[2], tolerance)) {
        return *foot;
    }
    return corners[0];
}
