#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>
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

// Measured from the first corner, so rings far from the origin keep their precision.
double ringArea(const std::vector<Point>& ring) {
    double sum = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        sum += cross(ring[0], ring[j], ring[i]);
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

// Plain ear clipping of one ring, each ear test walking every reflex corner, as the
// triangulator did before it looked corners up along a z-order curve. Same clean-up
// (finite points, no repeats, counter-clockwise). After an ear it went on with the next
// corner (`step` 1); the triangulator now goes on past it (`step` 2).
std::vector<std::uint32_t> plainEarClipping(const std::vector<Point>& input, int step) {
    std::vector<Point> ring;
    for (const Point& p : input) {
        if (p.allFinite() && (ring.empty() || ring.back() != p)) {
            ring.push_back(p);
        }
    }
    while (ring.size() > 1 && ring.front() == ring.back()) {
        ring.pop_back();
    }
    const double area = ring.size() < 3 ? 0 : ringArea(ring);
    if (area == 0 || !std::isfinite(area)) {
        return {};
    }
    const std::size_t n = ring.size();
    std::vector<std::uint32_t> polygon(n);
    std::iota(polygon.begin(), polygon.end(), 0u);
    if (area < 0) {
        std::reverse(polygon.begin(), polygon.end());
    }
    std::vector<std::size_t> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto corner = [&](std::size_t i) -> const Point& { return ring[polygon[i]]; };
    auto turn = [&](std::size_t i) { return cross(corner(prev[i]), corner(i), corner(next[i])); };
    std::vector<char> removed(n, 0), reflex(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        reflex[i] = turn(i) <= 0;
    }
    auto isEar = [&](std::size_t b) {
        const Point &pa = corner(prev[b]), &pb = corner(b), &pc = corner(next[b]);
        if (cross(pa, pb, pc) <= 0) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = corner(i);
            if (removed[i] || !reflex[i] || i == prev[b] || i == b || i == next[b] || p == pa ||
                p == pb || p == pc) {
                continue;
            }
            if (cross(pa, pb, p) >= 0 && cross(pb, pc, p) >= 0 && cross(pc, pa, p) >= 0) {
                return false;
            }
        }
        return true;
    };
    std::vector<std::uint32_t> indices;
    auto emit = [&](std::size_t b) {
        indices.insert(indices.end(), {polygon[prev[b]], polygon[b], polygon[next[b]]});
    };
    auto remove = [&](std::size_t i) {
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        removed[i] = 1;
        reflex[prev[i]] = turn(prev[i]) <= 0;
        reflex[next[i]] = turn(next[i]) <= 0;
    };
    std::size_t remaining = n, current = 0, stalled = 0;
    while (remaining > 3) {
        if (isEar(current)) {
            emit(current);
            remove(current);
            --remaining;
            current = step == 1 ? next[current] : next[next[current]];
            stalled = 0;
            continue;
        }
        current = next[current];
        if (++stalled < remaining) {
            continue;
        }
        // A round without an ear: a flat corner goes, else the first convex one is cut.
        std::optional<std::size_t> pick;
        for (std::size_t k = 0, i = current; k < remaining && !pick; ++k, i = next[i]) {
            if (turn(i) == 0) {
                pick = i;
            }
        }
        for (std::size_t k = 0, i = current; k < remaining && !pick; ++k, i = next[i]) {
            if (turn(i) > 0) {
                emit(i);
                pick = i;
            }
        }
        remove(pick.value_or(current));
        --remaining;
        current = next[pick.value_or(current)];
        stalled = 0;
    }
    if (turn(current) > 0) {
        emit(current);
    }
    return indices;
}

// A ring around the origin through `n` corners at random angles and radii: simple, and
// about half its corners reflex.
std::vector<Point> randomStarRing(std::mt19937& random, std::size_t n, double scale, Point offset) {
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(0.2, 1);
    std::vector<double> angles(n);
    for (auto& a : angles) {
        a = angle(random);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<Point> ring;
    for (double a : angles) {
        const double r = radius(random) * scale;
        ring.push_back(offset + Point(r * std::cos(a), r * std::sin(a)));
    }
    return ring;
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

// The corner look-up is only a faster way to the same ears: on any outline, simple,
// on a coarse grid (flat corners, repeats, touching edges) or crossing itself, the
// triangles are the plain clipping's, index for index. On simple outlines the fill is
// exact and of the same area as the plain clipping in the former order gave.
TEST(PolygonTriangulator, SameTrianglesAsPlainEarClipping) {
    std::mt19937 random(2611);
    std::uniform_int_distribution<int> grid(0, 12);
    for (int round = 0; round < 60; ++round) {
        const std::size_t n = 3 + static_cast<std::size_t>(round) * 5;
        std::vector<Point> ring;
        switch (round % 3) {
            case 0:  // simple, far from the origin
                ring = randomStarRing(random, n, 1e3, Point(4e6, -2e6));
                break;
            case 1:  // snapped to a coarse grid
                ring = randomStarRing(random, n, 6, Point(6, 6));
                for (auto& p : ring) {
                    p = p.array().round();
                }
                break;
            default:  // crossing itself everywhere
                for (std::size_t i = 0; i < 3 + n % 97; ++i) {
                    ring.emplace_back(grid(random), grid(random));
                }
        }
        auto result = PolygonTriangulator::triangulate({ring});
        ASSERT_EQ(result.indices, plainEarClipping(ring, 2)) << "round " << round;
        if (round % 3 == 0) {
            double formerArea = 0;
            const auto former = plainEarClipping(ring, 1);
            for (std::size_t t = 0; t < former.size(); t += 3) {
                formerArea += cross(ring[former[t]], ring[former[t + 1]], ring[former[t + 2]]) / 2;
            }
            expectExactFill({ring}, formerArea, "round " + std::to_string(round));
        }
    }
}

// Long rings whose ear boxes are long and thin (spikes of stars, in every direction) or
// crowded with reflex corners (random rings): the look-up jumps over the stretches of
// the z-order curve that run beside a box, and must still find every corner inside it.
TEST(PolygonTriangulator, LongSpikyRingsGetThePlainClippingsTriangles) {
    std::mt19937 random(1726);
    struct Case {
        std::string label;
        std::vector<Point> ring;
    };
    const std::vector<Case> cases = {
        {"star of short spikes", star(500, 50, 60, 0.001)},
        {"star of long spikes", star(600, 10, 60, 0.3)},
        {"star far from the origin, turned",
         [] {
             auto ring = star(400, 25, 60, 1.1);
             for (auto& p : ring) {
                 p += Point(3e6, 5e6);
             }
             return ring;
         }()},
        {"random ring", randomStarRing(random, 1500, 100, Point(-40, 70))},
    };
    for (const auto& c : cases) {
        auto result = PolygonTriangulator::triangulate({c.ring});
        ASSERT_EQ(result.indices, plainEarClipping(c.ring, 2)) << c.label;
        expectExactFill({c.ring}, std::abs(ringArea(c.ring)), c.label);
    }
}

// Random simple rings with random holes and islands, large enough for the corner
// look-up: the triangles cover exactly the even-odd fill, without overlap.
TEST(PolygonTriangulator, RandomRingsWithHolesAreFilledExactly) {
    std::mt19937 random(26);
    for (int round = 0; round < 12; ++round) {
        const double size = 100;
        Rings rings = {randomStarRing(random, 150 + 30 * round, size, Point(0, 0))};
        double area = std::abs(ringArea(rings[0]));
        // Up to six holes of radius <= 4 around a circle of radius 10, well inside the
        // outline (radius >= 20) and apart; an island of radius <= 0.6 in some.
        const int holes = 1 + round % 6;
        for (int h = 0; h < holes; ++h) {
            const double angle = 2 * M_PI * h / holes;
            const Point centre(0.1 * size * std::cos(angle), 0.1 * size * std::sin(angle));
            auto hole = randomStarRing(random, 40, 0.04 * size, centre);
            area -= std::abs(ringArea(hole));
            rings.push_back(hole);
            if (h % 2 == 1) {
                auto island = randomStarRing(random, 30, 0.006 * size, centre);
                area += std::abs(ringArea(island));
                rings.push_back(island);
            }
        }
        expectExactFill(rings, area, "round " + std::to_string(round));
    }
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
