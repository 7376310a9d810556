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

    // Three floats (x, y, z) per vertex in each array, packed as the geometry sources
    // take them, so a long line is not copied on its way to the renderer.
    struct Data {
        std::vector<float> vertices;
        std::vector<float> normals;
        std::vector<float> tangents;

        // Six per segment: (2i+1, 2i, 2i+2) and (2i+1, 2i+2, 2i+3). They follow from the
        // vertex count alone, so they are made where they are needed, at their width.
        std::vector<std::uint32_t> indices() const;

        std::size_t vertexCount() const { return vertices.size() / 3; }
        scn::Vector3 vertex(std::size_t k) const { return at(vertices, k); }
        scn::Vector3 normal(std::size_t k) const { return at(normals, k); }
        scn::Vector3 tangent(std::size_t k) const { return at(tangents, k); }

      private:
        static scn::Vector3 at(const std::vector<float>& values, std::size_t k) {
            return {values[3 * k], values[3 * k + 1], values[3 * k + 2]};
        }
    };

    // Answers no mesh with fewer than two (finite) points.
    static std::optional<LineMesh> between(std::vector<Point> points);

    const std::vector<Point>& points() const { return points_; }
    // One segment per pair of consecutive points.
    std::size_t segmentCount() const { return points_.size() - 1; }
    Segment segment(std::size_t i) const { return {points_[i], points_[i + 1]}; }
    // Built on first use, then kept.
    const Data& data() const;
    // Hands the data over (built if need be); data() builds it again when asked.
    Data releaseData();

    // A scene geometry of mesh data: vertex, normal and tangent sources (in that order)
    // and one element of triangles. Its indices are as narrow as the vertex count
    // allows (8, 16 or 32 bits), so a line of any length is one geometry. It has the
    // default material.
    static scn::GeometryPtr makeGeometry(Data data);
    // The geometry of this mesh.
    scn::GeometryPtr makeGeometry() const { return makeGeometry(data()); }

  private:
    explicit LineMesh(std::vector<Point> points);
    // Unit direction of segment i, none where it has no usable length.
    std::optional<Point> ownDirection(std::size_t i) const;
    Data buildData() const;

    std::vector<Point> points_;
    mutable std::optional<Data> data_;
};
