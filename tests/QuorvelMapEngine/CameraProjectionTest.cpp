/*
 * Tests the map camera projection: conversion between view points and coordinates, the camera's
 * position, the zoom scale and ratio, quaternions from angles and zoom clamping. A parameterized
 * suite runs the round-trip and tilt checks for seven pairs of rotation and tilt, including
 * rotations beyond a half turn and the largest tilt used here. Projections are built at one fixed
 * target and a 1024 by 768 view, with public zoom 18.5, which is internal zoom 17.5. Lengths on
 * the ground are measured as distances between world map points at zoom 22. The zoom-limit tests
 * write process-wide limits, each inside a fixture that holds a guard object for the whole test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

namespace {

using std::numbers::pi;

constexpr double kMaxViewingAngle = 0.9599311;
const Coordinate kTarget{48.137154, 11.576124};
const ScreenPoint kViewSize{1024, 768};

// World map point of a coordinate at zoom 22, used to measure lengths on the ground and to compare
// positions.
WorldMapPoint mapPointOf(cl::LocationCoordinate2D c) {
    return GeoUtils::convertCoordinateToMap(Coordinate::from(c), 22);
}

// Rotation and tilt are set before the zoom; each parameterized test starts from a projection
// built this way.
std::shared_ptr<CameraProjection> projectionAt(double rotation, double viewingAngle,
                                               float publicZoom = 18.5f) {
    auto projection = CameraProjection::create(kTarget, kViewSize);
    projection->setMapRotation(rotation);
    projection->setMapViewingAngle(viewingAngle);
    projection->setMapZoom(publicZoom);
    return projection;
}

// Rotation is the internal value; at least in the case pi/2 the public rotation has the opposite
// sign, as the west-up test shows.
struct CameraState {
    double rotation;  // internal, radians
    double viewingAngle;
};

class ProjectionAtEveryState : public testing::TestWithParam<CameraState> {};

TEST_P(ProjectionAtEveryState, ViewCentreShowsTheTarget) {
    auto projection = projectionAt(GetParam().rotation, GetParam().viewingAngle);
    // The view's middle must map to the target within 1e-9 degrees, and the target must map back
    // to the middle within 1e-6 points.
    auto centre = projection->worldCoordinateFor({kViewSize.x / 2, kViewSize.y / 2});
    EXPECT_NEAR(centre.latitude, kTarget.lat, 1e-9);
    EXPECT_NEAR(centre.longitude, kTarget.lon, 1e-9);
    cg::Point back = projection->screenCoordinateFor(kTarget.locationCoordinate());
    EXPECT_NEAR(back.x, kViewSize.x / 2, 1e-6);
    EXPECT_NEAR(back.y, kViewSize.y / 2, 1e-6);
}

TEST_P(ProjectionAtEveryState, CornersConvertThereAndBack) {
    auto projection = projectionAt(GetParam().rotation, GetParam().viewingAngle);
    const cl::LocationCoordinate2D corners[] = {
        projection->topLeftCoordinate(), projection->topRightCoordinate(),
        projection->bottomLeftCoordinate(), projection->bottomRightCoordinate()};
    const cg::Point points[] = {
        {0, 0}, {kViewSize.x, 0}, {0, kViewSize.y}, {kViewSize.x, kViewSize.y}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(corners[i].latitude)) << i;
        // Each corner accessor must equal the general conversion of that corner point exactly, and
        // convert back within 0.01 points.
        EXPECT_EQ(corners[i], projection->worldCoordinateFor(points[i])) << i;
        cg::Point back = projection->screenCoordinateFor(corners[i]);
        EXPECT_NEAR(back.x, points[i].x, 0.01) << "corner " << i;
        EXPECT_NEAR(back.y, points[i].y, 0.01) << "corner " << i;
    }
    // And from a coordinate near the target to a view point and back.
    cl::LocationCoordinate2D near{kTarget.lat + 0.0004, kTarget.lon - 0.0007};
    auto again = projection->worldCoordinateFor(projection->screenCoordinateFor(near));
    EXPECT_NEAR(again.latitude, near.latitude, 1e-9);
    EXPECT_NEAR(again.longitude, near.longitude, 1e-9);
}

TEST_P(ProjectionAtEveryState, TiltShowsMoreGroundAtTheTopEdge) {
    auto projection = projectionAt(GetParam().rotation, GetParam().viewingAngle);
    // Distance in zoom-22 map points between two coordinates.
    auto length = [](cl::LocationCoordinate2D a, cl::LocationCoordinate2D b) {
        WorldMapPoint p = mapPointOf(a);
        WorldMapPoint q = mapPointOf(b);
        return std::hypot(p.x - q.x, p.y - q.y);
    };
    double top = length(projection->topLeftCoordinate(), projection->topRightCoordinate());
    double bottom = length(projection->bottomLeftCoordinate(), projection->bottomRightCoordinate());
    // Looking straight down, the top and bottom edges cover the same ground; any tilt makes the
    // top edge more than 5 percent longer.
    if (GetParam().viewingAngle == 0) {
        EXPECT_NEAR(top, bottom, 1e-6 * bottom);
    } else {
        EXPECT_GT(top, bottom * 1.05);
    }
}

// Whether two pairs of doubles are the same bit for bit.
bool sameBitsOfPairs(double a0, double a1, double b0, double b1) {
    // Compares bit patterns, not values, so 0.0 and -0.0 count as different and a NaN matches a
    // NaN with the same bits.
    return std::bit_cast<std::uint64_t>(a0) == std::bit_cast<std::uint64_t>(b0) &&
           std::bit_cast<std::uint64_t>(a1) == std::bit_cast<std::uint64_t>(b1);
}

// A snapshot is what threads project through while the camera may move on: it must answer
// exactly what the projection answered point by point when it was taken, and keep doing
// so after the camera changed.
TEST_P(ProjectionAtEveryState, SnapshotAnswersThePointByPointProjectionsOfItsCamera) {
    auto projection = projectionAt(GetParam().rotation, GetParam().viewingAngle);
    std::vector<cg::Point> points;
    // Grid from 100 points outside each edge of the view, 39 columns by 36 rows, so off-view
    // points are checked as well.
    for (double y = -100; y <= kViewSize.y + 100; y += 27.3) {
        for (double x = -100; x <= kViewSize.x + 100; x += 31.7) {
            points.push_back({x, y});
        }
    }
    std::vector<cl::LocationCoordinate2D> coordinates;
    std::vector<cg::Point> screenPoints;
    // Reference answers come from the live projection before the snapshot is taken, one point at a
    // time.
    for (const cg::Point& point : points) {
        coordinates.push_back(projection->worldCoordinateFor(point));
        screenPoints.push_back(projection->screenCoordinateFor(coordinates.back()));
    }
    const auto snapshot = projection->snapshot();
    ASSERT_NE(snapshot, nullptr);
    // The camera moves on after the snapshot was taken.
    projection->setMapRotation(GetParam().rotation + 0.4);
    projection->setMapViewingAngle(0.2);
    projection->setMapZoom(20.0f);

    std::vector<cl::LocationCoordinate2D> snapshotCoordinates(points.size());
    std::vector<cg::Point> snapshotPoints(points.size());
    snapshot->worldCoordinatesFor(points, snapshotCoordinates);
    snapshot->screenCoordinatesFor(coordinates, snapshotPoints);
    std::size_t differing = 0;
    // Each point can add up to two to the count: one for the coordinate answer and one for the
    // screen answer.
    for (std::size_t i = 0; i < points.size(); ++i) {
        differing +=
            sameBitsOfPairs(coordinates[i].latitude, coordinates[i].longitude,
                            snapshotCoordinates[i].latitude, snapshotCoordinates[i].longitude)
                ? 0
                : 1;
        differing += sameBitsOfPairs(screenPoints[i].x, screenPoints[i].y, snapshotPoints[i].x,
                                     snapshotPoints[i].y)
                         ? 0
                         : 1;
    }
    EXPECT_EQ(differing, 0u);
}

// Rotations include pi, 2.5 and -4.0, past a half turn either way, and tilts run from none up to
// kMaxViewingAngle.
INSTANTIATE_TEST_SUITE_P(RotationsAndTilts, ProjectionAtEveryState,
                         testing::Values(CameraState{0, 0}, CameraState{0.7, 0},
                                         CameraState{-pi / 2, 0}, CameraState{pi, 0.3},
                                         CameraState{2.5, kMaxViewingAngle}, CameraState{-4.0, 0.5},
                                         CameraState{0, kMaxViewingAngle}));

TEST(CameraProjection, NorthUpViewIsSymmetricAboutTheTarget) {
    auto projection = projectionAt(0, 0);
    WorldMapPoint target = projection->cameraTargetMapPoint();
    WorldMapPoint topLeft = mapPointOf(projection->topLeftCoordinate());
    WorldMapPoint bottomRight = mapPointOf(projection->bottomRightCoordinate());
    EXPECT_LT(topLeft.x, target.x);  // west
    // A smaller map y is further north.
    EXPECT_LT(topLeft.y, target.y);  // north
    EXPECT_NEAR((topLeft.x + bottomRight.x) / 2, target.x, 1e-3);
    EXPECT_NEAR((topLeft.y + bottomRight.y) / 2, target.y, 1e-3);
    // Straight down, the view shows 2^(30 - internal zoom) map points per focal length.
    double focal = kViewSize.y / 2 / std::tan(pi / 6);
    double expectedWidth = kViewSize.x * std::exp2(30.0 - 17.5) / focal;
    EXPECT_NEAR(bottomRight.x - topLeft.x, expectedWidth, 1e-6 * expectedWidth);
}

TEST(CameraProjection, PublicRotationMinus90PutsWestUp) {
    auto projection = projectionAt(pi / 2, 0);  // internal +pi/2
    // A point slightly west of the target lands on the vertical middle line and more than 10
    // points above the middle.
    cg::Point west = projection->screenCoordinateFor({kTarget.lat, kTarget.lon - 0.0005});
    EXPECT_NEAR(west.x, kViewSize.x / 2, 1e-6);
    EXPECT_LT(west.y, kViewSize.y / 2 - 10);
    cg::Point north = projection->screenCoordinateFor({kTarget.lat + 0.0005, kTarget.lon});
    EXPECT_GT(north.x, kViewSize.x / 2 + 10);  // north lies to the right
}

TEST(CameraProjection, CameraPositionFollowsTargetTiltAndRotation) {
    auto projection = projectionAt(0, 0);
    double distance = std::exp2(30.0 - 17.5);  // camera distance in map points
    // 100 map points east and 200 south of the projection's starting point.
    WorldMapPoint moved{projection->initialMapPoint().x + 100,
                        projection->initialMapPoint().y + 200};
    projection->setCameraTargetMapPoint(moved);
    Eigen::Vector3f straightDown = projection->cameraPositionVector();
    // The position is measured from the starting map point, with y reversed: 200 map points south
    // comes out as -200.
    EXPECT_NEAR(straightDown.x(), 100, 1e-3);
    EXPECT_NEAR(straightDown.y(), -200, 1e-3);
    EXPECT_NEAR(straightDown.z(), distance, distance * 1e-6);

    projection->setMapViewingAngle(0.5);
    Eigen::Vector3f tilted = projection->cameraPositionVector();
    // Tilting by 0.5 moves the camera back by distance times sin 0.5 and lowers it to distance
    // times cos 0.5.
    EXPECT_NEAR(tilted.y(), -200 - distance * std::sin(0.5), distance * 1e-5);  // south of it
    EXPECT_NEAR(tilted.z(), distance * std::cos(0.5), distance * 1e-5);

    projection->setMapRotation(pi / 2);
    Eigen::Vector3f turned = projection->cameraPositionVector();
    // After a quarter turn, the tilt offset appears along x and y returns to the target's -200.
    EXPECT_NEAR(turned.x(), 100 + distance * std::sin(0.5), distance * 1e-5);
    EXPECT_NEAR(turned.y(), -200, distance * 1e-5);
}

TEST(CameraProjection, ZoomIsPublishedOneAboveTheInternalZoom) {
    auto projection = CameraProjection::create(kTarget, kViewSize);
    // Before any zoom is set, internal zoom is -2 and the published zoom is one more.
    EXPECT_EQ(projection->internalMapZoom(), -2.0f);
    EXPECT_EQ(projection->mapZoom(), -1.0f);
    projection->setMapZoom(18.5f);
    EXPECT_EQ(projection->internalMapZoom(), 17.5f);
}

TEST(CameraProjection, RatioIsMeasuredAtCreationAndOnEverySizeChange) {
    // The ratio depends only on the view height, for example 2 * 256 * tan(pi/6) / 768 for the
    // 768-high view.
    auto ratioFor = [](double height) { return 2 * 256 * std::tan(pi / 6) / height; };
    auto projection = CameraProjection::create(kTarget, kViewSize);
    EXPECT_NEAR(projection->mapPointScreenPointRatio(), ratioFor(768), 1e-9);

    projection->setMapDimensions({1024, 500});  // height only
    EXPECT_NEAR(projection->mapPointScreenPointRatio(), ratioFor(500), 1e-9);
    projection->setMapDimensions({300, 500});  // width only: same height, same ratio
    EXPECT_NEAR(projection->mapPointScreenPointRatio(), ratioFor(500), 1e-9);

    // A view without height or width keeps the last finite ratio.
    for (ScreenPoint degenerate : {ScreenPoint{300, 0}, ScreenPoint{0, 0}, ScreenPoint{0, 400},
                                   ScreenPoint{std::nan(""), 400}}) {
        projection->setMapDimensions(degenerate);
        EXPECT_NEAR(projection->mapPointScreenPointRatio(), ratioFor(500), 1e-9);
    }
}

TEST(CameraProjection, ZeroSizedViewStartsWithTheDefaultRatio) {
    auto projection = CameraProjection::create(kTarget, {0, 0});
    // With no height at creation the ratio starts at the fixed default, and the first real size
    // replaces it.
    EXPECT_EQ(projection->mapPointScreenPointRatio(),
              CameraProjection::kInitialMapPointScreenPointRatio);
    projection->setMapDimensions(kViewSize);
    EXPECT_NEAR(projection->mapPointScreenPointRatio(), 2 * 256 * std::tan(pi / 6) / 768, 1e-9);
}

TEST(CameraProjection, MapPointsPerMetreAreTakenAtTheCreationLatitude) {
    auto projection = CameraProjection::create({60, 5}, kViewSize);
    // Built at latitude 60, the value must match the map points per metre at latitude 60 and zoom
    // 22.
    EXPECT_NEAR(projection->mapPointsPerMeterMax(), GeoUtils::mapPointsPerMeter(60, 22), 1e-9);
}

TEST(CameraProjection, ZoomToFitTakesTheNarrowerDirection) {
    auto projection = CameraProjection::create(kTarget, kViewSize);
    // A box of a single point gives 22, and a box nearly the size of the globe gives 14.
    EXPECT_EQ(projection->zoomLevelToFit(kTarget, kTarget), 22.0f);
    EXPECT_EQ(projection->zoomLevelToFit({-40, -100}, {40, 100}), 14.0f);
    // A wide, flat box: the width decides, log2(1024 / 256 / (0.01 / 360)).
    float wide = projection->zoomLevelToFit({48.0, 11.50}, {48.0001, 11.51});
    EXPECT_NEAR(wide, std::log2(4 * 36000.0), 1e-4);
    // The corners may come in any order.
    EXPECT_EQ(wide, projection->zoomLevelToFit({48.0001, 11.51}, {48.0, 11.50}));
    // No usable size: the widest zoom rather than NaN.
    auto unsized = CameraProjection::create(kTarget, {0, 0});
    // A view of size zero gives 14 here instead of NaN.
    EXPECT_EQ(unsized->zoomLevelToFit(kTarget, kTarget), 14.0f);
}

TEST(CameraProjection, QuaternionFromEulerAngles) {
    // The result holds x, y, z, w in that order; zero angles give the identity (0, 0, 0, 1).
    Eigen::Vector4f none = CameraProjection::fromEuler(0, 0, 0);
    EXPECT_EQ(none, Eigen::Vector4f(0, 0, 0, 1));
    // Each angle of 1 radian puts sin 0.5 in one part: the second argument into x, the first into
    // y, the third into z.
    Eigen::Vector4f pitch = CameraProjection::fromEuler(0, 1.0f, 0);
    EXPECT_NEAR(pitch.x(), std::sin(0.5), 1e-6);
    EXPECT_NEAR(pitch.w(), std::cos(0.5), 1e-6);
    Eigen::Vector4f yaw = CameraProjection::fromEuler(1.0f, 0, 0);
    EXPECT_NEAR(yaw.y(), std::sin(0.5), 1e-6);
    Eigen::Vector4f roll = CameraProjection::fromEuler(0, 0, 1.0f);
    EXPECT_NEAR(roll.z(), std::sin(0.5), 1e-6);
}

class ZoomClamp : public testing::Test {
  protected:
    // Constructed before and destroyed after each test of this fixture, around the tests' writes
    // to the process-wide limits.
    ZoomLimitsGuard limits;
};

TEST_F(ZoomClamp, KeepsZoomWithinTheSupportedAndProcessLimits) {
    auto projection = CameraProjection::create(kTarget, kViewSize);
    struct Case {
        float zoom;
        float expected;
    };
    // Under the limits in effect here, values clamp into 15 to 23, infinities included.
    for (Case c : {Case{30, 23}, Case{10, 15}, Case{18.5f, 18.5f},
                   Case{std::numeric_limits<float>::infinity(), 23},
                   Case{-std::numeric_limits<float>::infinity(), 15}}) {
        EXPECT_EQ(projection->zoomLevelSanitised(c.zoom), c.expected) << c.zoom;
    }
    // NaN passes through unchanged instead of being clamped.
    EXPECT_TRUE(std::isnan(projection->zoomLevelSanitised(std::nanf(""))));
}

TEST_F(ZoomClamp, LimitsAreSharedByEveryProjectionOfTheProcess) {
    auto first = CameraProjection::create(kTarget, kViewSize);
    auto second = CameraProjection::create({0, 0}, {320, 480});
    // Writing the shared lower limit changes the answer of both projections at once, although both
    // were built before the write.
    quorvel_engine_internal::kZOOM_USER_MIN = 18.0f;
    EXPECT_EQ(first->zoomLevelSanitised(16), 18.0f);
    EXPECT_EQ(second->zoomLevelSanitised(16), 18.0f);
    // An upper limit of 30 is above the supported 23, so 25 still clamps to 23.
    quorvel_engine_internal::kZOOM_USER_MAX = 30.0f;  // never beyond what is supported
    EXPECT_EQ(second->zoomLevelSanitised(25), 23.0f);
    // Crossed limits: the lower one wins.
    quorvel_engine_internal::kZOOM_USER_MAX = 17.0f;
    EXPECT_EQ(first->zoomLevelSanitised(20), 18.0f);
    EXPECT_EQ(first->zoomLevelSanitised(10), 18.0f);
    // A NaN limit counts as no limit.
    quorvel_engine_internal::kZOOM_USER_MIN = std::nanf("");
    // With a NaN lower limit, 10 falls back to the supported lower bound, 15.
    EXPECT_EQ(first->zoomLevelSanitised(10), 15.0f);
}

}  // namespace
