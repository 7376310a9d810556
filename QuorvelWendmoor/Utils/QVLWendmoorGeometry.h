#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/cl/LocationCoordinate2D.h"

// Polygon and coordinate helpers on plain coordinate arrays. A polygon is a pointer to
// its vertices and a vertex count; it is not closed implicitly, the containment test
// joins the last vertex to the first. A null polygon counts as one without vertices.
class QVLWendmoorGeometry {
  public:
    QVLWendmoorGeometry() = delete;

    // Even-odd ray cast in map points, after a quick bounding-box test.
    static bool polygon(const cl::LocationCoordinate2D* polygon, std::uint64_t vertexCount,
                        cl::LocationCoordinate2D containsCoordinate);

    // Box heuristic, not an exact intersection: a vertex or the centroid of one polygon
    // in the latitude/longitude box of the other.
    static bool polygon(const cl::LocationCoordinate2D* polygonA, std::uint64_t vertexCountA,
                        const cl::LocationCoordinate2D* polygonB, std::uint64_t vertexCountB);

    // Inside the latitude/longitude box of the vertices, bounds inclusive.
    static bool coordinate(cl::LocationCoordinate2D coordinate,
                           const cl::LocationCoordinate2D* isInBoundingRectangle,
                           std::uint64_t vertexCount);

    // A closed ring of five vertices (first vertex repeated) for two opposite corners.
    static std::vector<cl::LocationCoordinate2D> createPolygonFromCoordinates(
        cl::LocationCoordinate2D corner, cl::LocationCoordinate2D oppositeCorner);

    // Metres between two coordinates, as the platform's location distance measures it.
    static double distanceBetween(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b);

    // The point `fraction` of the way from start to end along the initial bearing.
    static cl::LocationCoordinate2D interpolateBetween(cl::LocationCoordinate2D start,
                                                       cl::LocationCoordinate2D end,
                                                       double fraction);

    // The level a position stands on (its altitude is the level number): the altitude
    // truncated toward zero; none for an altitude that is not a number or does not fit a
    // 64-bit level number.
    static std::optional<std::int64_t> levelNumberForAltitude(double altitude);
};
