#pragma once

#include <vector>

#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelMapEngine/Utils/Coordinate.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

// Stateless geographic functions of the engine: Web-Mercator conversions at any zoom
// and measurements on a sphere of radius 6372797.6 m. Bearings are radians in
// [0, 2*pi), clockwise from north. Zoom values are single precision; 2^zoom is
// computed in double precision.
//
// The functions over cl::LocationCoordinate2D are the published ones (also reachable
// through the class registry as "QuorvelMapEngineGeoUtils"); those over the engine's
// own types serve the engine and the side view.
class GeoUtils {
  public:
    // Published.
    static double getBearing(cl::LocationCoordinate2D from, cl::LocationCoordinate2D to);
    static cl::LocationCoordinate2D getCoordinate(cl::LocationCoordinate2D from, double bearing,
                                                  double distance);
    static double getDistanceBetween(cl::LocationCoordinate2D coordinate1,
                                     cl::LocationCoordinate2D coordinate2);
    static double convertLatToMapY(double latitude, float zoom);
    // Always within [-90, 90] for a finite map y.
    static double convertMapYToLat(double mapY, float zoom);
    static double convertLongToMapX(double longitude, float zoom);
    // A map x outside the world is brought back into [-180, 180] by whole turns.
    static double convertMapXToLong(double mapX, float zoom);
    static double metersPerMapPoint(double latitude, float zoom);
    static double mapPointsPerMeter(double latitude, float zoom);

    // Engine-internal.
    static WorldMapPoint convertCoordinateToMap(Coordinate coordinate, float zoom);
    // The zoom-22 map point of a coordinate, written with the zoom-22 constant as the
    // elements and the camera model place themselves.
    static WorldMapPoint convertCoordinateToMaxZoomMap(Coordinate coordinate);
    static double bearing(Coordinate from, Coordinate to);
    static double distanceBetween(Coordinate coordinate1, Coordinate coordinate2);
    // Destination after `distance` metres along `bearing` (radians); the longitude is not
    // normalised.
    static Coordinate coordinate(Coordinate from, double bearing, double distance);
    // Whether the point lies strictly inside the axis-parallel box around the corners;
    // false for an empty list and on the box's edge.
    static bool mapPoint(WorldMapPoint point, const std::vector<WorldMapPoint>& corners);
};
