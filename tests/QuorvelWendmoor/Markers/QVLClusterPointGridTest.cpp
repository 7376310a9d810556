#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPointGrid.h"

namespace {

std::vector<std::uint32_t> bruteForce(const std::vector<mk::MapPoint>& points,
                                      const QVLClusterQuadBounds& bounds) {
    std::vector<std::uint32_t> inside;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (bounds.contains(points[i])) {
            inside.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return inside;
}

std::vector<std::uint32_t> gridAnswer(const QVLClusterPointGrid& grid,
                                      const QVLClusterQuadBounds& bounds, bool ascending = true) {
    std::vector<std::uint32_t> found{7};  // appended after what is there
    grid.appendIndexesInBounds(bounds, found, ascending);
    found.erase(found.begin());
    return found;
}

// The answer without its order, which the grid leaves as it reads the cells when asked to.
std::vector<std::uint32_t> unorderedGridAnswer(const QVLClusterPointGrid& grid,
                                               const QVLClusterQuadBounds& bounds) {
    auto found = gridAnswer(grid, bounds, false);
    std::sort(found.begin(), found.end());
    return found;
}

// The split search with an inner box: the points of the outer box inside the inner one, and
// the rest of the outer box's points, each without order.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> splitGridAnswer(
    const QVLClusterPointGrid& grid, const QVLClusterQuadBounds& outer,
    const QVLClusterQuadBounds& inner) {
    std::vector<std::uint32_t> inside{7};  // appended after what is there
    std::vector<std::uint32_t> border{7};
    grid.appendIndexesInBounds(outer, inner, inside, border);
    inside.erase(inside.begin());
    border.erase(border.begin());
    std::sort(inside.begin(), inside.end());
    std::sort(border.begin(), border.end());
    return {inside, border};
}

// Point sets of every shape the clustering meets, each searched with random boxes, boxes whose
// edges run exactly through points, boxes beyond the points and boxes with infinite or NaN
// edges: the grid must answer exactly the points inside, in ascending position. The split
// search, with the box shrunk a little, a lot (past its own size) or by NaN as the inner box,
// must part the same points exactly by the inner box.
TEST(ClusterPointGridTest, AnswersExactlyThePointsInsideInAscendingPosition) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Shape {
        const char* name;
        std::size_t count;
        double width;
        double height;
        // Points per group sharing one position.
        std::size_t samePlace;
    };
    const Shape shapes[] = {
        {"spread", 3000, 1000, 700, 1},    {"one place", 200, 0, 0, 1}, {"a line", 500, 800, 0, 1},
        {"groups", 1200, 50, 50, 6},       {"one point", 1, 10, 10, 1}, {"none", 0, 10, 10, 1},
        {"very flat", 2000, 1e6, 1e-3, 1},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<mk::MapPoint> points;
        for (std::size_t i = 0; i < shape.count; ++i) {
            if (i % shape.samePlace != 0) {
                points.push_back(points.back());
            } else {
                points.push_back(
                    {1.3e8 + unit(random) * shape.width, 9.1e7 + unit(random) * shape.height});
            }
        }
        QVLClusterPointGrid grid;
        grid.build(points);
        EXPECT_EQ(grid.count(), points.size());
        std::vector<QVLClusterQuadBounds> boxes = {
            {0, 0, 3e8, 3e8}, {-kInf, -kInf, kInf, kInf},   {kNaN, 0, 3e8, 3e8},
            {0, 0, 1, 1},     {3e8, 3e8, 3e8 + 1, 3e8 + 1},
        };
        for (int b = 0; b < 300; ++b) {
            const double x = 1.3e8 + (unit(random) * 1.2 - 0.1) * shape.width;
            const double y = 9.1e7 + (unit(random) * 1.2 - 0.1) * shape.height;
            const double w = unit(random) * shape.width * 0.2;
            const double h = unit(random) * shape.height * 0.2;
            boxes.push_back({x, y, x + w, y + h});
        }
        for (std::size_t p = 0; p < points.size() && p < 100; ++p) {
            // Edges exactly through points, and a box of no extent on a point.
            const mk::MapPoint& a = points[p];
            const mk::MapPoint& c = points[(p * 7) % points.size()];
            boxes.push_back(
                {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
            boxes.push_back({a.x, a.y, a.x, a.y});
        }
        std::size_t wrong = 0;
        std::size_t wrongUnordered = 0;
        std::size_t wrongSplit = 0;
        for (const auto& box : boxes) {
            const auto inside = bruteForce(points, box);
            wrong += gridAnswer(grid, box) == inside ? 0 : 1;
            wrongUnordered += unorderedGridAnswer(grid, box) == inside ? 0 : 1;
            const double w = box.maxX - box.minX;
            const double h = box.maxY - box.minY;
            for (const double shrink : {0.1, 0.7, kNaN}) {
                const QVLClusterQuadBounds inner{box.minX + shrink * w, box.minY + shrink * h,
                                                 box.maxX - shrink * w, box.maxY - shrink * h};
                std::vector<std::uint32_t> sure;
                std::vector<std::uint32_t> border;
                for (std::uint32_t i : inside) {
                    (inner.contains(points[i]) ? sure : border).push_back(i);
                }
                const bool anyNaN = std::isnan(inner.minX) || std::isnan(inner.minY) ||
                                    std::isnan(inner.maxX) || std::isnan(inner.maxY);
                if (anyNaN) {
                    sure.clear();
                    border.clear();
                }
                wrongSplit += splitGridAnswer(grid, box, inner) == std::pair{sure, border} ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(wrongUnordered, 0u);
        EXPECT_EQ(wrongSplit, 0u);
    }
}

// One point far from ten thousand others puts them all into one cell: searching that cell
// reads every point, so the grid says it is not worth searching and the tree is used.
TEST(ClusterPointGridTest, PointsCrowdedIntoFewCellsMakeItUnbalanced) {
    std::mt19937 random(8);
    std::uniform_real_distribution<double> building(1000.0, 1500.0);
    std::vector<mk::MapPoint> points;
    for (int i = 0; i < 10000; ++i) {
        points.push_back({building(random), building(random)});
    }
    QVLClusterPointGrid grid;
    grid.build(points);
    EXPECT_TRUE(grid.isBalanced());

    points.push_back({0.0, 0.0});
    points.push_back({3e8, 3e8});
    grid.build(points);
    EXPECT_FALSE(grid.isBalanced());
    // It still answers correctly.
    EXPECT_EQ(gridAnswer(grid, {1200, 1200, 1210, 1210}),
              bruteForce(points, {1200, 1200, 1210, 1210}));
    grid.clear();
    EXPECT_FALSE(grid.isBalanced());
}

TEST(ClusterPointGridTest, ARebuildForgetsTheEarlierPoints) {
    QVLClusterPointGrid grid;
    grid.build(std::vector<mk::MapPoint>(50, mk::MapPoint{5, 5}));
    grid.build(std::vector<mk::MapPoint>{{100, 100}, {200, 200}});
    EXPECT_EQ(gridAnswer(grid, {0, 0, 1000, 1000}), (std::vector<std::uint32_t>{0, 1}));
    grid.clear();
    EXPECT_EQ(grid.count(), 0u);
    EXPECT_TRUE(gridAnswer(grid, {0, 0, 1000, 1000}).empty());
}

}  // namespace
