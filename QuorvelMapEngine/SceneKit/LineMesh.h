#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/Types.h"

// The triangle strip of a line, built on the processor and widened by the line shader:
// every point of the line becomes two vertices at the point itself whose normals point
// to the two sides (the normal of the segment that ends there; for the first point, of
// the first segment) and whose tangent is the mean direction of the two segments
// meeting there. The shader moves each vertex along the miter by half the line width,
// so the width can change every frame without a rebuild.
//
// Points j become vertices 2j and 2j+1; segment i gives the two triangles
// (2i+1, 2i, 2i+2) and (2i+1, 2i+2, 2i+3).
//
// Degenerate input never yields NaN: points that are not finite are left out, a
// segment of zero length takes the direction of the nearest segment that has one
// (before it, else after it; a line of one repeated point runs east), and a line that
// folds straight back on itself gets the incoming direction as tangent at the fold
// instead of the zero mean direction.
class LineMesh {
  public:
    using Point = Eigen::Vector2f;

    struct Segment {
        Point P0;
        Point P1;
        // P1 - P0, not normalised.
        Point direction() const { return P1 - P0; }
        // The direction turned a quarter to the left, not normalised.
        Point normal() const { return {-direction().y(), direction().x()}; }
    };

    struct Data {
        std::vector<scn::Vector3> vertices;
        std::vector<scn::Vector3> normals;
        std::vector<scn::Vector3> tangents;
        std::vector<std::uint32_t> indices;
    };

    // Answers no mesh with fewer than two (finite) points.
    static std::optional<LineMesh> between(const std::vector<Point>& points);

    const std::vector<Point>& points() const { return points_; }
    const std::vector<Segment>& segments() const { return segments_; }
    // Built on first use, then kept.
    const Data& data() const;

    // A scene geometry of the mesh: vertex, normal and tangent sources (in that order)
    // and one element of triangles. Its indices are as narrow as the vertex count
    // allows (8, 16 or 32 bits), so a line of any length is one geometry. Without
    // materials of its own choosing: it has the default one.
    scn::GeometryPtr makeGeometry() const;

  private:
    explicit LineMesh(std::vector<Point> points);
    // Unit direction of every segment, zero-length segments borrowing a neighbour's.
    std::vector<Point> unitDirections() const;
    Data buildData() const;

    std::vector<Point> points_;
    std::vector<Segment> segments_;
    mutable std::optional<Data> data_;
};
