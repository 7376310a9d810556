#pragma once

#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

// The box the camera target is kept in, given by its north-east and south-west
// corners. The engine view clamps every camera target with it before the camera moves.
class CameraTargetBounds {
  public:
    // The target itself when either corner is invalid or the target lies strictly
    // inside the box; otherwise the nearest point of the box's edge: the foot of the
    // perpendicular on the nearer of the two edges through the nearest corner, or that
    // corner when neither foot lies on its edge. `mapPointsPerMeter` sets the tolerance
    // (a tenth of a metre) of the on-edge test.
    static WorldMapPoint clamp(WorldMapPoint target, cl::LocationCoordinate2D northEast,
                               cl::LocationCoordinate2D southWest, double mapPointsPerMeter);
};
