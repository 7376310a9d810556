#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QVLClusterScreenToMapFit.h"
#include "QuorvelWendmoor/support/ClusteringScene.h"

namespace {

using Fit = QVLClusterScreenToMapFit;

// The exact answer of a map adapter: screen point to coordinate to map point.
Fit::ExactMapPoints exactOf(const QVLIndoorMapSDKWrapper& map) {
    return [&map](std::span<const cg::Point> in, std::span<mk::MapPoint> out) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            out[i] = mk::MapPointForCoordinate(map.projectionCoordinateForPoint(in[i]));
        }
    };
}

// On the engine's cameras, turned and tilted ones included, the fit answers within its
// bound (and far below a screen point) everywhere in its rectangle, and covers nothing
// outside it.
TEST(ClusterScreenToMapFitTest, AnswersTheEnginesProjectionWithinItsBound) {
    struct Case {
        double zoom, bearing, viewingAngle;
        cg::Rect area;
    };
    const Case cases[] = {
        {18, 0, 0, {-8192, -6144, 17408, 13056}}, {20, 0, 0, {-8192, -6144, 17408, 13056}},
        {23, 0, 0, {-512, -384, 2048, 1536}},     {19, 30, 40, {-512, -384, 2048, 1536}},
        {20, 200, 50, {-512, 0, 2048, 1152}},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " bearing " << c.bearing << " tilt "
                                        << c.viewingAngle);
        const auto map = clustering::engineMap(c.zoom, c.bearing, c.viewingAngle);
        const auto exact = exactOf(*map);
        const double mapPointsPerScreenPoint = std::exp2(20 - c.zoom);
        const auto fit = Fit::fit(c.area, exact, 1e-4 * mapPointsPerScreenPoint);
        ASSERT_TRUE(fit.has_value());
        EXPECT_GT(fit->errorBound(), 0.0);
        std::uniform_real_distribution<double> x(c.area.origin.x,
                                                 c.area.origin.x + c.area.size.width);
        std::uniform_real_distribution<double> y(c.area.origin.y,
                                                 c.area.origin.y + c.area.size.height);
        double largestMiss = 0;
        for (int i = 0; i < 20000; ++i) {
            const cg::Point point{x(random), y(random)};
            ASSERT_TRUE(fit->covers(point));
            mk::MapPoint answer;
            exact({&point, 1}, {&answer, 1});
            const mk::MapPoint fitted = fit->mapPointAt(point);
            largestMiss = std::max(
                {largestMiss, std::abs(fitted.x - answer.x), std::abs(fitted.y - answer.y)});
        }
        EXPECT_LE(largestMiss, fit->errorBound());
        const cg::Point outside[] = {
            {c.area.origin.x - 1, c.area.origin.y},
            {c.area.origin.x, c.area.origin.y + c.area.size.height + 1},
            {std::numeric_limits<double>::quiet_NaN(), 0},
        };
        for (const cg::Point& point : outside) {
            EXPECT_FALSE(fit->covers(point)) << point.x << ", " << point.y;
        }
    }
}

// Where the exact answer is no projective map of the screen, or not finite, there is no fit.
TEST(ClusterScreenToMapFitTest, NoFitWhereTheAnswerIsNoProjectiveMap) {
    const cg::Rect area{0, 0, 1024, 768};
    const auto bent = [](std::span<const cg::Point> in, std::span<mk::MapPoint> out) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            out[i] = {1e8 + in[i].x + 1e-3 * in[i].y * in[i].y, 1e8 + in[i].y};
        }
    };
    EXPECT_FALSE(Fit::fit(area, bent, 1e-3).has_value());
    // A clamp beyond a line through the rectangle, like the map's at the poles.
    const auto clamped = [](std::span<const cg::Point> in, std::span<mk::MapPoint> out) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            out[i] = {1e8 + in[i].x, 1e8 + std::min(in[i].y, 700.0)};
        }
    };
    EXPECT_FALSE(Fit::fit(area, clamped, 1e-3).has_value());
    const auto notFinite = [](std::span<const cg::Point> in, std::span<mk::MapPoint> out) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            out[i] = {in[i].x > 900 ? std::numeric_limits<double>::quiet_NaN() : in[i].x, in[i].y};
        }
    };
    EXPECT_FALSE(Fit::fit(area, notFinite, 1e-3).has_value());
    // A map that is projective passes; an empty rectangle does not.
    const auto shifted = [](std::span<const cg::Point> in, std::span<mk::MapPoint> out) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            out[i] = {1e8 + 2 * in[i].x, 1e8 - in[i].y};
        }
    };
    EXPECT_TRUE(Fit::fit(area, shifted, 1e-3).has_value());
    EXPECT_FALSE(Fit::fit({0, 0, 0, 768}, shifted, 1e-3).has_value());
}

}  // namespace
