#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Core>

namespace scn {

// Fills closed rings with triangles by ear clipping, holes joined to their outer ring
// by bridge edges first (Eberly, "Triangulation by Ear Clipping"). The corners that
// could lie inside an ear are looked up in a tree of boxes over them (packed along a
// z-order curve), so a ring of n corners costs about n log n, not n squared, also when
// its ears are long and thin. Rings are filled by the even-odd rule: a ring
// inside one ring is a hole, inside two an island, and so on. Works on any input:
// non-finite points, repeated points and rings of fewer than three distinct points
// are dropped, and self-intersecting rings still end with a set of triangles (not an
// exact fill) instead of looping or failing.
class PolygonTriangulator {
  public:
    using Point = Eigen::Vector2d;

    struct Result {
        std::vector<Point> points;
        // Three indices per triangle, each triangle counter-clockwise (y up).
        std::vector<std::uint32_t> indices;
    };

    static Result triangulate(const std::vector<std::vector<Point>>& rings);

  private:
    struct Ring {
        std::vector<std::uint32_t> indices;  // into Result::points
        double area = 0;                     // signed, counter-clockwise positive
        int depth = 0;
    };

    explicit PolygonTriangulator(const std::vector<std::vector<Point>>& rings);
    void classifyRings();
    void fillOuterRing(std::size_t outer);
    bool bridgeHole(std::vector<std::uint32_t>& polygon, const Ring& hole) const;
    void clipEars(const std::vector<std::uint32_t>& polygon);

    const Point& at(std::uint32_t index) const { return result_.points[index]; }
    double signedArea(const std::vector<std::uint32_t>& ring) const;
    bool ringContains(const Ring& ring, const Point& p) const;
    bool ringInside(const Ring& inner, const Ring& outer) const;

    Result result_;
    std::vector<Ring> rings_;
};

}  // namespace scn
