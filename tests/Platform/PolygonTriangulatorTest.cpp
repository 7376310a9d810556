#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/scn/PolygonTriangulator.h"
#include "Platform/scn/Shape.h"

// Named, so its Point stays apart from a neighbour's cg::Point in a unity build.
namespace polygon_triangulator_test {

using scn::PolygonTriangulator;
using Point = PolygonTriangulator::Point;
using Rings = std::vector<std::vector<Point>>;

namespace {

double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

double ringArea(const std::vector<Point>& ring) {
    double sum = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        sum += ring[j].x() * ring[i].y() - ring[i].x() * ring[j].y();
    }
    return sum / 2;
}

bool insideRing(const std::vector<Point>& ring, const Point& p) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point &a = ring[i], &b = ring[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x()) {
            inside = !inside;
        }
    }
    return inside;
}

// Even-odd: inside an odd number of rings.
bool filled(const Rings& rings, const Point& p) {
    int count = 0;
    for (const auto& ring : rings) {
        count += insideRing(ring, p) ? 1 : 0;
    }
    return count % 2 == 1;
}

// A correct fill of simple, non-crossing rings: triangles counter-clockwise, their
// areas add up to the filled area (so none overlap), and each lies in the fill.
void expectExactFill(const Rings& rings, double expectedArea, const std::string& label) {
    auto result = PolygonTriangulator::triangulate(rings);
    ASSERT_EQ(result.indices.size() % 3, 0u) << label;
    double total = 0;
    for (std::size_t t = 0; t < result.indices.size(); t += 3) {
        const Point& a = result.points[result.indices[t]];
        const Point& b = result.points[result.indices[t + 1]];
        const Point& c = result.points[result.indices[t + 2]];
        double area = cross(a, b, c) / 2;
        EXPECT_GT(area, 0) << label << ": triangle " << t / 3 << " is not counter-clockwise";
        total += area;
        Point centroid = (a + b + c) / 3;
        EXPECT_TRUE(filled(rings, centroid))
            << label << ": triangle " << t / 3 << " lies outside the fill";
    }
    EXPECT_NEAR(total, expectedArea, 1e-9 * std::max(1.0, expectedArea)) << label;
}

std::vector<Point> square(double x0, double y0, double size, bool clockwise = false) {
    std::vector<Point> r = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (clockwise) {
        std::reverse(r.begin(), r.end());
    }
    return r;
}

std::vector<Point> star(int spikes, double inner, double outer, double phase = 0) {
    std::vector<Point> r;
    for (int i = 0; i < spikes * 2; ++i) {
        double radius = i % 2 ? inner : outer;
        double angle = phase + i * M_PI / spikes;
        r.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return r;
}

}  // namespace

TEST(PolygonTriangulator, ConcaveRingsAreFilledExactly) {
    struct Case {
        std::string label;
        std::vector<Point> ring;
    };
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}},
        {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}},
        {"L shape clockwise", {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}}},
        {"comb",
         {{0, 0},
          {7, 0},
          {7, 5},
          {6, 5},
          {6, 1},
          {5, 1},
          {5, 5},
          {4, 5},
          {4, 1},
          {3, 1},
          {3, 5},
          {2, 5},
          {2, 1},
          {1, 1},
          {1, 5},
          {0, 5}}},
        {"star", star(7, 1, 3)},
        {"spiral-ish",
         {{0, 0},
          {6, 0},
          {6, 6},
          {1, 6},
          {1, 2},
          {4, 2},
          {4, 4},
          {3, 4},
          {3, 3},
          {2, 3},
          {2, 5},
          {5, 5},
          {5, 1},
          {0, 1}}},
        {"collinear corners", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 2}}},
    };
    for (const auto& c : cases) {
        expectExactFill({c.ring}, std::abs(ringArea(c.ring)), c.label);
    }
}

TEST(PolygonTriangulator, HolesAndIslandsFollowTheEvenOddRule) {
    // A frame: the inner square is a hole whichever way it runs.
    for (bool clockwiseHole : {false, true}) {
        Rings frame = {square(0, 0, 10), square(3, 3, 4, clockwiseHole)};
        expectExactFill(frame, 100 - 16, clockwiseHole ? "frame, clockwise hole" : "frame");
    }
    // Two holes side by side, one concave, and an island inside a third hole.
    Rings nested = {square(0, 0, 20),
                    square(2, 2, 4),
                    {{10, 2}, {16, 2}, {16, 8}, {14, 8}, {14, 4}, {12, 4}, {12, 8}, {10, 8}},
                    square(2, 10, 8),
                    square(4, 12, 2)};
    double area = 400 - 16 - (36 - 8) - 64 + 4;
    expectExactFill(nested, area, "nested");
    // Holes whose right-most corners share an x and a y with the outline's corners.
    Rings aligned = {square(0, 0, 10), square(2, 2, 2), square(2, 6, 2), square(6, 2, 2)};
    expectExactFill(aligned, 100 - 12, "aligned holes");
}

TEST(PolygonTriangulator, BrokenInputNeverFailsOrLoops) {
    const std::vector<std::pair<std::string, Rings>> cases = {
        {"empty", {}},
        {"two points", {{{0, 0}, {1, 1}}}},
        {"all equal", {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}},
        {"on a line", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}},
        {"NaN corner", {{{0, 0}, {NAN, 2}, {4, 0}, {4, 4}, {0, 4}}}},
        {"infinite corner", {{{0, 0}, {INFINITY, 0}, {4, 4}}}},
        {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}},
        {"spike", {{{0, 0}, {4, 0}, {4, 4}, {6, 6}, {4, 4}, {0, 4}}}},
        {"self-crossing star", {{{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}}},
        {"hole outside", {square(0, 0, 2), square(5, 5, 1)}},
        {"overlapping rings", {square(0, 0, 4), square(2, 2, 4)}},
    };
    for (const auto& [label, rings] : cases) {
        auto result = PolygonTriangulator::triangulate(rings);
        ASSERT_EQ(result.indices.size() % 3, 0u) << label;
        for (auto i : result.indices) {
            ASSERT_LT(i, result.points.size()) << label;
            EXPECT_TRUE(result.points[i].allFinite()) << label;
        }
    }
    // The NaN corner is dropped and the rest is filled.
    auto result = PolygonTriangulator::triangulate({{{0, 0}, {NAN, 2}, {4, 0}, {4, 4}, {0, 4}}});
    EXPECT_EQ(result.indices.size(), 6u);
    // Separate squares are two outer rings.
    expectExactFill({square(0, 0, 2), square(5, 5, 1)}, 5, "two islands");
}

TEST(PolygonTriangulator, LargeStarStaysExact) {
    auto ring = star(500, 50, 60, 0.001);
    expectExactFill({ring}, std::abs(ringArea(ring)), "star of 1000 corners");
}

TEST(ScnShape, FillsThePathWithCurvesFlattened) {
    cg::Path path;
    path.addEllipse(cg::Rect(-1, -1, 2, 2));
    auto shape = scn::Shape::create(path);
    ASSERT_EQ(shape->elements().size(), 1u);
    // A circle of radius 1 flattened into 64 pieces: just under pi.
    double area = 0;
    auto vertices = shape->sourceForSemantic(scn::Semantic::Vertex);
    const auto& v = vertices->data();
    const auto& element = *shape->elements()[0];
    for (std::size_t t = 0; t + 2 < element.indexCount(); t += 3) {
        auto p = [&](std::size_t k) {
            auto i = element.indexAt(t + k);
            return Point(v[i * 3], v[i * 3 + 1]);
        };
        area += cross(p(0), p(1), p(2)) / 2;
    }
    EXPECT_NEAR(area, M_PI, 0.01);
    EXPECT_NEAR(shape->boundingBox().max.x(), 1, 1e-6);
    EXPECT_EQ(shape->boundingBox().max.z(), 0);

    shape->setPath(cg::Path());
    EXPECT_EQ(shape->vertexCount(), 0u);
    EXPECT_TRUE(shape->boundingBox().isEmpty());
}

}  // namespace polygon_triangulator_test
