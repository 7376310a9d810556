#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "QuorvelMapEngine/SceneKit/PolylineVertexFilter.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace polyline_filter_test {

namespace {

using std::numbers::pi;

const cl::LocationCoordinate2D kOrigin{48.137154, 11.576124};

cl::LocationPtr at(cl::LocationCoordinate2D c) {
    return std::make_shared<cl::Location>(c.latitude, c.longitude);
}

// The point `metres` from `from` along `bearingDegrees`.
cl::LocationCoordinate2D walk(cl::LocationCoordinate2D from, double bearingDegrees, double metres) {
    return GeoUtils::getCoordinate(from, bearingDegrees * pi / 180.0, metres);
}

// Three points: 20 m east, then on by 20 m after turning `turnDegrees` to the left.
std::vector<cl::LocationPtr> turn(double turnDegrees) {
    const auto q = walk(kOrigin, 90, 20);
    return {at(kOrigin), at(q), at(walk(q, 90 - turnDegrees, 20))};
}

TEST(PolylineFilter, StraightRunsAndOrdinaryTurnsStay) {
    for (double degrees : {0.0, 45.0, 90.0, 135.0, 170.0, -170.0}) {
        EXPECT_EQ(PolylineVertexFilter::filtered(turn(degrees)).size(), 3u) << degrees;
    }
}

TEST(PolylineFilter, AlmostFullReversalsLoseTheirVertex) {
    for (double degrees : {176.0, 180.0, -176.0}) {
        auto vertices = turn(degrees);
        auto kept = PolylineVertexFilter::filtered(vertices);
        ASSERT_EQ(kept.size(), 2u) << degrees;
        EXPECT_EQ(kept.front(), vertices.front());
        EXPECT_EQ(kept.back(), vertices.back());
    }
}

TEST(PolylineFilter, OutAndStraightBackKeepsBothEnds) {
    auto p = at(kOrigin);
    auto q = at(walk(kOrigin, 30, 15));
    auto p2 = at(kOrigin);
    auto kept = PolylineVertexFilter::filtered({p, q, p2});
    EXPECT_EQ(kept, (std::vector<cl::LocationPtr>{p, p2}));
}

TEST(PolylineFilter, VerticesWithinATenthOfAMetreOfTheirPredecessorGo) {
    auto a = at(kOrigin);
    auto close = at(walk(kOrigin, 0, 0.05));
    auto far = at(walk(kOrigin, 90, 30));
    auto end = at(walk(kOrigin, 0, 30));
    EXPECT_EQ(PolylineVertexFilter::filtered({a, close, far, end}),
              (std::vector<cl::LocationPtr>{a, far, end}));
    // Unless it is the last vertex.
    auto closeToFar = at(walk(walk(kOrigin, 90, 30), 0, 0.05));
    EXPECT_EQ(PolylineVertexFilter::filtered({a, far, closeToFar}),
              (std::vector<cl::LocationPtr>{a, far, closeToFar}));
}

TEST(PolylineFilter, AfterARemovalTheVertexBeforeIsCheckedAgain) {
    // a -> b -> c runs east, then back west past b: c goes, and then b, which now sits
    // between a and d on a line that folds back, goes as well.
    auto a = at(kOrigin);
    auto b = at(walk(kOrigin, 90, 40));
    auto c = at(walk(kOrigin, 90, 60));
    auto d = at(walk(kOrigin, 90, 10));
    auto e = at(walk(walk(kOrigin, 90, 10), 0, 20));
    auto kept = PolylineVertexFilter::filtered({a, b, c, d, e});
    EXPECT_EQ(kept, (std::vector<cl::LocationPtr>{a, d, e}));
}

TEST(PolylineFilter, FewerThanThreeVerticesStayAsTheyAre) {
    auto a = at(kOrigin);
    EXPECT_TRUE(PolylineVertexFilter::filtered({}).empty());
    EXPECT_EQ(PolylineVertexFilter::filtered({a}).size(), 1u);
    EXPECT_EQ(PolylineVertexFilter::filtered({a, a}).size(), 2u);
}

TEST(PolylineFilter, NullAndInvalidVerticesDoNotBreakIt) {
    auto a = at(kOrigin);
    auto b = at(walk(kOrigin, 90, 20));
    auto invalid = at(cl::kLocationCoordinate2DInvalid);
    auto nan = at({std::nan(""), 11.0});
    auto c = at(walk(kOrigin, 0, 20));
    // Null entries and vertices without a valid coordinate are left out, at the ends
    // too, and take no valid neighbour with them.
    EXPECT_EQ(PolylineVertexFilter::filtered({invalid, a, nullptr, b, invalid, nan, c, nan}),
              (std::vector<cl::LocationPtr>{a, b, c}));
}

TEST(PolylineFilter, LongLinesAreFilteredInOnePass) {
    // 20,000 vertices of a zig-zag route, every other one a repeat of its predecessor.
    std::vector<cl::LocationPtr> vertices;
    auto position = kOrigin;
    for (int i = 0; i < 10000; ++i) {
        position = walk(position, i % 2 ? 45 : 135, 5);
        vertices.push_back(at(position));
        vertices.push_back(at(position));
    }
    auto kept = PolylineVertexFilter::filtered(vertices);
    EXPECT_EQ(kept.size(), 10001u);  // every repeat but the last goes
    EXPECT_EQ(kept.back(), vertices.back());
}

// The filter as a plain stack over the exact test, as it was before the quick test in
// front of it.
std::vector<cl::LocationPtr> filteredByExactTest(const std::vector<cl::LocationPtr>& vertices) {
    std::vector<cl::LocationPtr> kept;
    for (const auto& r : vertices) {
        if (!r || !cl::LocationCoordinate2DIsValid(r->coordinate())) {
            continue;
        }
        while (kept.size() >= 2 &&
               !PolylineVertexFilter::keepsVertex(*kept[kept.size() - 2], *kept.back(), *r)) {
            kept.pop_back();
        }
        kept.push_back(r);
    }
    return kept;
}

// Random routes whose steps and turns crowd around the limits (0.1 m, 5 and 355
// degrees), with long jumps, the date line and the poles: the kept vertices are exactly
// those of the exact test.
TEST(PolylineFilter, SameVerticesAsTheExactTestOnRandomRoutes) {
    std::mt19937 random(2604);
    const std::vector<double> steps = {0,     0.002, 0.03, 0.094, 0.099, 0.1,  0.101,
                                       0.106, 0.5,   2,    40,    700,   90000};
    const std::vector<double> turns = {0,     4.9,   5,   5.1,   5.6,   30, 90,
                                       174.4, 174.9, 175, 175.1, 179.9, 180};
    const std::vector<cl::LocationCoordinate2D> starts = {
        kOrigin, {-33.9, 151.2}, {0.0, 179.9999}, {86.99, 20}, {-88.5, -60}, {89.9999, 0}};
    std::uniform_int_distribution<std::size_t> step(0, steps.size() - 1),
        turnAt(0, turns.size() - 1), startAt(0, starts.size() - 1);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2), anyBearing(0, 360);
    std::bernoulli_distribution left(0.5), anyTurn(0.3);
    std::size_t kept = 0, total = 0;
    for (int route = 0; route < 200; ++route) {
        std::vector<cl::LocationPtr> vertices;
        auto position = starts[startAt(random)];
        double bearing = anyBearing(random);
        for (int i = 0; i < 200; ++i) {
            vertices.push_back(at(position));
            const double turn = anyTurn(random) ? anyBearing(random) : turns[turnAt(random)];
            bearing += (left(random) ? -1 : 1) * (turn + jitter(random) * (turn > 0));
            position = walk(position, bearing, steps[step(random)] * (1 + jitter(random) / 10));
        }
        const auto expected = filteredByExactTest(vertices);
        ASSERT_EQ(PolylineVertexFilter::filtered(vertices), expected) << "route " << route;
        kept += expected.size();
        total += vertices.size();
    }
    // Both verdicts occur often.
    EXPECT_GT(kept, total / 5);
    EXPECT_LT(kept, total * 4 / 5);
}

}  // namespace

}  // namespace polyline_filter_test
