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

// The fit's inverse places map points on the screen within its bound of the engine's own
// projection of the coordinate, and a fitted map point moves by at most the fit's slope per
// screen point moved; a bound that cannot be met gives no inverse.
TEST(ClusterScreenToMapFitTest, TheInverseAnswersTheEnginesScreenPointsWithinItsBound) {
    struct Case {
        double zoom, bearing, viewingAngle;
        cg::Rect area;
    };
    const Case cases[] = {
        {18, 0, 0, {-8192, -6144, 17408, 13056}},
        {20, 0, 0, {-8192, -6144, 17408, 13056}},
        {19, 30, 40, {-512, -384, 2048, 1536}},
        {20, 200, 50, {-512, 0, 2048, 1152}},
    };
    std::mt19937 random(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " bearing " << c.bearing << " tilt "
                                        << c.viewingAngle);
        const auto map = clustering::engineMap(c.zoom, c.bearing, c.viewingAngle);
        const auto roundTrip = [&map](std::span<const cg::Point> in,
                                      std::span<mk::MapPoint> mapPoints,
                                      std::span<cg::Point> screenPoints) {
            for (std::size_t i = 0; i < in.size(); ++i) {
                const auto coordinate = map->projectionCoordinateForPoint(in[i]);
                mapPoints[i] = mk::MapPointForCoordinate(coordinate);
                screenPoints[i] = map->projectionPointForCoordinate(coordinate);
            }
        };
        const double mapPointsPerScreenPoint = std::exp2(20 - c.zoom);
        auto fit = Fit::fit(c.area, exactOf(*map), 1e-4 * mapPointsPerScreenPoint);
        ASSERT_TRUE(fit.has_value());
        EXPECT_FALSE(fit->hasInverse());
        EXPECT_FALSE(fit->fitInverse(roundTrip, 0.0));
        EXPECT_FALSE(fit->hasInverse());
        ASSERT_TRUE(fit->fitInverse(roundTrip, 1e-2));
        EXPECT_GT(fit->inverseErrorBound(), 0.0);
        std::uniform_real_distribution<double> x(c.area.origin.x,
                                                 c.area.origin.x + c.area.size.width);
        std::uniform_real_distribution<double> y(c.area.origin.y,
                                                 c.area.origin.y + c.area.size.height);
        std::uniform_real_distribution<double> step(-1, 1);
        double largestMiss = 0;
        double largestSlope = 0;
        for (int i = 0; i < 20000; ++i) {
            const cg::Point point{x(random), y(random)};
            mk::MapPoint mapPoint;
            cg::Point answer;
            roundTrip({&point, 1}, {&mapPoint, 1}, {&answer, 1});
            const cg::Point fitted = fit->screenPointAt(mapPoint);
            largestMiss = std::max(
                {largestMiss, std::abs(fitted.x - answer.x), std::abs(fitted.y - answer.y)});
            // Steps of 10 to 50 screen points on the larger axis, so the rounding of map
            // coordinates near 1e8 stays far below what is measured.
            const double along = 10 + 40 * std::abs(step(random));
            const double across = along * step(random);
            const cg::Point moved = i % 2 == 0 ? cg::Point{point.x + along, point.y + across}
                                               : cg::Point{point.x + across, point.y - along};
            if (fit->covers(moved)) {
                const mk::MapPoint a = fit->mapPointAt(point);
                const mk::MapPoint b = fit->mapPointAt(moved);
                const double screenStep =
                    std::max(std::abs(moved.x - point.x), std::abs(moved.y - point.y));
                largestSlope = std::max(
                    largestSlope, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / screenStep);
            }
        }
        EXPECT_LE(largestMiss, fit->inverseErrorBound());
        EXPECT_LE(largestSlope, fit->slope() * (1 + 1e-6));
        EXPECT_GT(largestSlope, 0.0);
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
