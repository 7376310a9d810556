/*
 * Tests LineMesh::between, which turns 2D points into mesh data with two vertices per point. Both
 * vertices of a pair sit on the point and carry opposite, unnormalised left normals plus a shared
 * unit tangent, and six indices per segment form two triangles. makeGeometry packs this data into
 * an scn geometry with vertex, normal and tangent sources and an index width chosen from the
 * vertex count. The tests check exact data for small lines, sizes and index widths, and finite
 * output for repeated, folded and non-finite points. appendedData rebuilds the expected data
 * independently, and random lines must match it exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "Platform/scn/GeometryElement.h"
#include "Platform/scn/GeometrySource.h"
#include "QuorvelMapEngine/SceneKit/LineMesh.h"

namespace {

using Point = LineMesh::Point;

// Returns false at the first NaN or infinity.
bool allFinite(const std::vector<float>& values) {
    for (float v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// The shader's miter length factor at vertex k: 1 / dot(miter, normalize(normal)).
// Finite and of the right sign is what keeps the line drawable.
float miterFactor(const LineMesh::Data& data, std::size_t k) {
    // The miter is the tangent turned left. One over its dot with the unit normal is how far the
    // offset stretches along it. At a right angle the dot is cos 45°, giving sqrt(2), and a dot
    // near zero makes the factor blow up.
    const Eigen::Vector2f n = data.normal(k).head<2>().normalized();
    const Eigen::Vector2f miter(-data.tangent(k).y(), data.tangent(k).x());
    return 1.0f / miter.dot(n);
}

// Points 10 apart along x, a straight line with no real corners.
std::vector<Point> straightLine(std::size_t count) {
    std::vector<Point> points;
    for (std::size_t i = 0; i < count; ++i) {
        points.emplace_back(static_cast<float>(i) * 10.0f, 0.0f);
    }
    return points;
}

TEST(PolylineMesh, NeedsTwoPoints) {
    EXPECT_FALSE(LineMesh::between({}));
    EXPECT_FALSE(LineMesh::between({{1, 2}}));
    // Fewer than two points give an empty result.
    EXPECT_TRUE(LineMesh::between({{1, 2}, {3, 4}}));
}

TEST(PolylineMesh, TwoPointsGiveFourVerticesAndTwoTriangles) {
    auto mesh = LineMesh::between({{0, 0}, {10, 0}});
    ASSERT_TRUE(mesh);
    const auto& data = mesh->data();
    ASSERT_EQ(data.vertexCount(), 4u);
    EXPECT_EQ(data.vertex(0), scn::Vector3(0, 0, 0));
    EXPECT_EQ(data.vertex(1), scn::Vector3(0, 0, 0));
    EXPECT_EQ(data.vertex(2), scn::Vector3(10, 0, 0));
    EXPECT_EQ(data.vertex(3), scn::Vector3(10, 0, 0));
    // The normal is the direction turned left, not normalised; the pair points both ways.
    EXPECT_EQ(data.normal(0), scn::Vector3(0, -10, 0));
    EXPECT_EQ(data.normal(1), scn::Vector3(0, 10, 0));
    EXPECT_EQ(data.normal(2), scn::Vector3(0, -10, 0));
    EXPECT_EQ(data.normal(3), scn::Vector3(0, 10, 0));
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(data.tangent(k), scn::Vector3(1, 0, 0));
    }
    // Two triangles over the quad of vertices 0–3, sharing the edge 1–2.
    EXPECT_EQ(data.indices(), (std::vector<std::uint32_t>{1, 0, 2, 1, 2, 3}));
}

TEST(PolylineMesh, CornerTangentIsTheMeanDirection) {
    // East, then north: the corner's tangent points north-east.
    auto mesh = LineMesh::between({{0, 0}, {10, 0}, {10, 5}});
    ASSERT_TRUE(mesh);
    const auto& data = mesh->data();
    ASSERT_EQ(data.vertexCount(), 6u);
    // h = sqrt(0.5) ≈ 0.7071, the components of the normalised mean of (1,0) and (0,1).
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(data.tangent(2).isApprox(scn::Vector3(h, h, 0)));
    EXPECT_TRUE(data.tangent(3).isApprox(scn::Vector3(h, h, 0)));
    // The corner carries the normal of the segment ending there; the end point that of
    // the last segment, and its tangent that segment's direction.
    EXPECT_EQ(data.normal(3), scn::Vector3(0, 10, 0));
    // The last segment's direction (0,5), turned left, gives (−5,0).
    EXPECT_EQ(data.normal(5), scn::Vector3(-5, 0, 0));
    EXPECT_TRUE(data.tangent(5).isApprox(scn::Vector3(0, 1, 0)));
    // The miter at a right angle is sqrt(2) half-widths long.
    EXPECT_NEAR(std::fabs(miterFactor(data, 3)), std::sqrt(2.0f), 1e-5);
    // Segment i adds {2i+1, 2i, 2i+2, 2i+1, 2i+2, 2i+3}, so segment 1 gives 3,2,4,3,4,5.
    EXPECT_EQ(data.indices(), (std::vector<std::uint32_t>{1, 0, 2, 1, 2, 3, 3, 2, 4, 3, 4, 5}));
}

TEST(PolylineMesh, SizesFollowThePointCount) {
    // 128 and 129 sit on either side of the point where the index width changes, as shown by the
    // IndexWidth cases.
    for (std::size_t n : {2u, 3u, 17u, 128u, 129u, 1000u}) {
        auto mesh = LineMesh::between(straightLine(n));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->segmentCount(), n - 1);
        // For example, n=17 gives 34 vertices, 102 normal floats, 96 indices and a last index of
        // 33.
        EXPECT_EQ(mesh->data().vertexCount(), 2 * n) << n;
        EXPECT_EQ(mesh->data().normals.size(), 3 * 2 * n) << n;
        EXPECT_EQ(mesh->data().tangents.size(), 3 * 2 * n) << n;
        EXPECT_EQ(mesh->data().indices().size(), 6 * (n - 1)) << n;
        EXPECT_EQ(mesh->data().indices().back(), 2 * n - 1) << n;
    }
}

struct IndexWidthCase {
    std::size_t points;
    int bytesPerIndex;
};

class PolylineMeshIndexWidth : public testing::TestWithParam<IndexWidthCase> {};

// 8-bit indices reach 128 points; longer lines widen the indices instead of wrapping
// them around (which would draw triangles across the map).
TEST_P(PolylineMeshIndexWidth, IndicesAreWideEnoughForEveryVertex) {
    auto mesh = LineMesh::between(straightLine(GetParam().points));
    ASSERT_TRUE(mesh);
    auto geometry = mesh->makeGeometry();
    ASSERT_EQ(geometry->elements().size(), 1u);
    const auto& element = *geometry->elements().front();
    // 128 points give a maximum index of 255, which fits one byte. 129 points give 257, needing
    // two bytes. 32768 points give 65535, which still fits two bytes. 32769 points give 65537,
    // needing four.
    EXPECT_EQ(element.bytesPerIndex(), GetParam().bytesPerIndex);
    EXPECT_EQ(element.indexCount(), 6 * (GetParam().points - 1));
    EXPECT_EQ(element.maxIndex(), 2 * GetParam().points - 1);
    EXPECT_EQ(element.indexAt(element.indexCount() - 1), 2 * GetParam().points - 1);
    EXPECT_EQ(geometry->vertexCount(), 2 * GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(PointCounts, PolylineMeshIndexWidth,
                         testing::Values(IndexWidthCase{128, 1}, IndexWidthCase{129, 2},
                                         IndexWidthCase{32768, 2}, IndexWidthCase{32769, 4}));

TEST(PolylineMesh, GeometryHasVertexNormalAndTangentSourcesInThatOrder) {
    // Three points give six vertices, the vector count every source must report.
    auto geometry = LineMesh::between({{0, 0}, {10, 0}, {10, 5}})->makeGeometry();
    ASSERT_EQ(geometry->sources().size(), 3u);
    EXPECT_EQ(geometry->sources()[0]->semantic(), scn::Semantic::Vertex);
    EXPECT_EQ(geometry->sources()[1]->semantic(), scn::Semantic::Normal);
    EXPECT_EQ(geometry->sources()[2]->semantic(), scn::Semantic::Tangent);
    for (const auto& source : geometry->sources()) {
        EXPECT_EQ(source->componentsPerVector(), 3);
        EXPECT_EQ(source->vectorCount(), 6u);
    }
    EXPECT_EQ(geometry->elements().front()->primitiveType(), scn::PrimitiveType::Triangles);
}

struct DegenerateCase {
    // Also used by the INSTANTIATE name generator to name each case.
    const char* name;
    std::vector<Point> points;
};

class PolylineMeshDegenerate : public testing::TestWithParam<DegenerateCase> {};

// Repeated points, lines that fold back and lines of one repeated point must give
// finite vertices, normals and tangents, and a finite miter everywhere: a NaN would
// make the shader throw the whole line away or draw spikes across the map.
TEST_P(PolylineMeshDegenerate, NeverProducesNaN) {
    auto mesh = LineMesh::between(GetParam().points);
    ASSERT_TRUE(mesh);
    const auto& data = mesh->data();
    // points() is the list kept after filtering, so counts are checked against it rather than
    // against the input.
    EXPECT_EQ(data.vertexCount(), 2 * mesh->points().size());
    EXPECT_TRUE(allFinite(data.vertices));
    EXPECT_TRUE(allFinite(data.normals));
    EXPECT_TRUE(allFinite(data.tangents));
    for (std::size_t k = 0; k < data.vertexCount(); ++k) {
        // A zero-length normal would make the normalisation in miterFactor divide by zero.
        EXPECT_GT(data.normal(k).head<2>().norm(), 0.0f) << k;
        EXPECT_NEAR(data.tangent(k).norm(), 1.0f, 1e-5f) << k;
        EXPECT_TRUE(std::isfinite(miterFactor(data, k))) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolylineMeshDegenerate,
    testing::Values(DegenerateCase{"RepeatedFirstPoint", {{0, 0}, {0, 0}, {10, 0}}},
                    DegenerateCase{"RepeatedMiddlePoint", {{0, 0}, {5, 0}, {5, 0}, {5, 5}}},
                    DegenerateCase{"RepeatedLastPoint", {{0, 0}, {10, 0}, {10, 0}}},
                    DegenerateCase{"TwoEqualPoints", {{3, 3}, {3, 3}}},
                    DegenerateCase{"OnePointManyTimes", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
                    DegenerateCase{"FoldsStraightBack", {{0, 0}, {10, 0}, {0, 0}}},
                    DegenerateCase{"FoldsBackOverARepeat", {{0, 0}, {10, 0}, {10, 0}, {2, 0}}}),
    [](const testing::TestParamInfo<DegenerateCase>& info) { return info.param.name; });

TEST(PolylineMesh, ZeroLengthSegmentBorrowsTheDirectionOfItsNeighbour) {
    auto mesh = LineMesh::between({{0, 0}, {0, 0}, {0, 10}});
    ASSERT_TRUE(mesh);
    const auto& data = mesh->data();
    // The first segment has no length: it runs north like the one after it.
    EXPECT_TRUE(data.normal(0).normalized().isApprox(scn::Vector3(1, 0, 0)));
    EXPECT_TRUE(data.tangent(0).isApprox(scn::Vector3(0, 1, 0)));
    EXPECT_TRUE(data.tangent(2).isApprox(scn::Vector3(0, 1, 0)));
}

TEST(PolylineMesh, PointsThatAreNotFiniteAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The NaN and infinity points are dropped, leaving (0,0) and (10,0).
    auto mesh = LineMesh::between({{0, 0}, {nan, 1}, {10, 0}, {inf, 0}});
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->points(), (std::vector<Point>{{0, 0}, {10, 0}}));
    EXPECT_TRUE(allFinite(mesh->data().vertices));
    // After dropping (nan,nan) only one point is left, too few for a mesh.
    EXPECT_FALSE(LineMesh::between({{0, 0}, {nan, nan}}));
}

// The mesh data built step by step as written out for the line, appending one value
// at a time: vertices, normals and tangents must come out identical.
LineMesh::Data appendedData(const std::vector<Point>& points) {
    // Four times the smallest normal float. Squared lengths at or below this count as having no
    // direction.
    const float shortest = std::numeric_limits<float>::min() * 4;
    auto usable = [&](const Point& d) { return d.squaredNorm() > shortest && d.allFinite(); };
    const std::size_t count = points.size() - 1;
    // Unit direction per segment, left empty where the segment is too short or not finite.
    std::vector<std::optional<Point>> unit(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (usable(points[i + 1] - points[i])) {
            unit[i] = (points[i + 1] - points[i]).normalized();
        }
    }
    // The forward pass fills gaps from the segment before. The backward pass then fills leading
    // gaps from the segment after. If every segment is unusable the entries stay empty, and u
    // falls back to (1,0).
    for (std::size_t i = 1; i < count; ++i) {
        if (!unit[i]) {
            unit[i] = unit[i - 1];
        }
    }
    for (std::size_t i = count; i-- > 0;) {
        if (!unit[i]) {
            unit[i] = i + 1 < count ? unit[i + 1] : std::nullopt;
        }
    }
    auto u = [&](std::size_t i) { return unit[i].value_or(Point(1, 0)); };
    auto mean = [](const Point& a, const Point& b) {
        // When the two directions nearly cancel (sum shorter than 1e-4), the first is kept, so
        // fold-backs stay finite.
        return (a + b).norm() < 1e-4f ? a : Point((a + b).normalized());
    };
    LineMesh::Data data;
    auto put = [](std::vector<float>& values, const Point& p) {
        values.insert(values.end(), {p.x(), p.y(), 0.0f});
    };
    for (std::size_t i = 0; i < count; ++i) {
        const Point d = points[i + 1] - points[i];
        // The segment turned left, not normalised: (10,0) gives (0,10). Too short a segment uses
        // its unit direction turned left instead.
        Point n(-d.y(), d.x());
        if (!usable(n)) {
            n = Point(-u(i).y(), u(i).x());
        }
        // The first segment writes both of its ends. Later segments write only their far end, so
        // each point gets exactly one vertex pair. A far end's tangent is the mean with the next
        // segment's direction, and the last segment uses its own.
        for (std::size_t end = i == 0 ? 0 : 1; end < 2; ++end) {
            const Point t = end == 0 ? mean(u(i), u(i)) : mean(u(i), u(i + 1 < count ? i + 1 : i));
            put(data.vertices, points[i + end]);
            put(data.vertices, points[i + end]);
            // −n before n matches normal(0) = (0,−10) in the two-point test.
            put(data.normals, -n);
            put(data.normals, n);
            put(data.tangents, t);
            put(data.tangents, t);
        }
    }
    return data;
}

TEST(PolylineMesh, SameDataAsAppendedStepByStep) {
    std::mt19937 random(2614);
    std::uniform_real_distribution<float> coordinate(-500, 500);
    std::uniform_int_distribution<int> kind(0, 5);
    for (int line = 0; line < 50; ++line) {
        std::vector<Point> points;
        // Line lengths grow 2, 9, 16 and so on up to 345 points.
        for (int i = 0; i < 2 + line * 7; ++i) {
            // The first point is always random. Kind 1 repeats the last point, kind 2 goes back to
            // the point before it, and any other kind adds a new random point.
            switch (points.empty() ? 0 : kind(random)) {
                case 1:  // a repeat
                    points.push_back(points.back());
                    break;
                case 2:  // straight back
                    points.push_back(points.size() > 1 ? points[points.size() - 2] : points[0]);
                    break;
                default:
                    points.emplace_back(coordinate(random), coordinate(random));
            }
        }
        auto mesh = LineMesh::between(points);
        ASSERT_TRUE(mesh);
        const auto expected = appendedData(points);
        // Exact float equality, so the library must do the same operations in the same order.
        EXPECT_EQ(mesh->data().vertices, expected.vertices) << line;
        EXPECT_EQ(mesh->data().normals, expected.normals) << line;
        EXPECT_EQ(mesh->data().tangents, expected.tangents) << line;
    }
}

}  // namespace
