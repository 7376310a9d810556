#pragma once

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/scn/Types.h"
#include "QuorvelMapEngine/Utils/OpenGlPoint.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

// Figures the map elements share: where a coordinate stands in the scene and back, how
// much a scene unit is worth in view points at a zoom, the short way to an angle, and
// how an icon's anchor point is put on the node's position.
//
// Scene units are zoom-22 map points. An element keeps its place as an OpenGlPoint (its
// map point minus the projection's initial map point, y pointing south) and stands at
// scene position (x, -y).
class ElementGeometry {
  public:
    // Metres per zoom-22 map point at `latitude` (degrees): 2 cos(lat) pi R / 2^30.
    static double metersPerMapPointMax(double latitude);

    // Scene units per view point at internal zoom `zoom` for an element at `latitude`,
    // given the projection's map-points-per-view-point ratio at its reference set-up
    // and the element's cached metres per zoom-22 map point. While the cached value
    // belongs to that latitude this is ratio * 2^(22 - zoom): something of n units drawn
    // at this scale covers n view points at the camera target, whatever the zoom.
    static double screenPointScale(double mapPointScreenPointRatio, double latitude, float zoom,
                                   double metersPerMapPointMax);

    // The diameter in scene units of a circle of `radius` metres, at the latitude the
    // cached metres per map point belongs to.
    static double diameterInMapPoints(double radius, double metersPerMapPointMax);

    // The offset of a coordinate's zoom-22 map point from `initialMapPoint` (not negated).
    static OpenGlPoint offsetFromInitialMapPoint(cl::LocationCoordinate2D coordinate,
                                                 WorldMapPoint initialMapPoint);
    // The scene position (x, -y, z) of an offset, in the scene's single precision.
    static scn::Vector3 scenePosition(const OpenGlPoint& offset, float z = 0);
    // The coordinate shown at a scene position: the inverse of the two steps above.
    static cl::LocationCoordinate2D coordinateAtScenePosition(const scn::Vector3& position,
                                                              WorldMapPoint initialMapPoint);

    // The angle equivalent to `angle` (radians) that lies within pi of `current`, so an
    // action from `current` to it turns the short way.
    static float shortWayAngle(float angle, float current);

    // The pivot that puts the point `anchor` (fractions of the icon's width and height
    // from its top left) of a plane of `size` centred on the origin at the node's
    // position.
    static scn::Matrix4 anchorPivot(cg::Point anchor, cg::Size size);
};
