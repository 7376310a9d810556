/*
 * Checks MapGestureArithmetic, the calculations behind the map gestures, without touches or a
 * view. It covers how a scroll translation becomes a camera target offset and how a pan is classed
 * as scroll, tilt or nothing. It also covers the tilt, pinch-zoom and rotation formulas. Scroll
 * offsets are checked by moving a second projection by the offset and seeing that the coordinate
 * under the finger lands under the finger. Zoom limits are global variables, so the pinch test
 * holds a ZoomLimitsGuard while it assigns one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "QuorvelMapEngine/SceneKit/MapGestureArithmetic.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "QuorvelMapEngine/Utils/ZoomLimits.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

// Named, so the helpers stay apart from other test files in a unity build.
namespace gesture_arithmetic_test {

using std::numbers::pi;
using PanStep = MapGestureArithmetic::PanStep;

const Coordinate kTarget{48.137154, 11.576124};
// Screen size in points; its centre is (512, 384).
const ScreenPoint kSize{1024, 768};

std::shared_ptr<CameraProjection> projectionAt(double rotation, double viewingAngle,
                                               float zoom = 19.0f) {
    auto projection = CameraProjection::create(kTarget, kSize);
    projection->setMapZoom(zoom);
    projection->setMapRotation(rotation);
    projection->setMapViewingAngle(viewingAngle);
    return projection;
}

// Where the coordinate shown at `point` is shown once the target has moved by `offset`.
cg::Point followedPoint(const CameraProjection& projection, cg::Point point, OpenGlPoint offset) {
    // The coordinate is read before anything moves, so it is the one the finger was on.
    auto coordinate = projection.worldCoordinateFor(point);
    // A fresh projection with the same zoom, rotation and tilt stands for the camera after the
    // scroll.
    auto moved = CameraProjection::create(kTarget, kSize);
    moved->setMapZoom(projection.mapZoom());
    moved->setMapRotation(projection.mapRotation());
    moved->setMapViewingAngle(projection.mapViewingAngle());
    WorldMapPoint target = projection.cameraTargetMapPoint();
    target.x += offset.x;
    target.y += offset.y;
    moved->setCameraTargetMapPoint(target);
    // The target coordinate is derived from the moved zoom-22 map point, so the map point and
    // coordinate describe the same target.
    moved->setCameraTarget(
        {GeoUtils::convertMapYToLat(target.y, 22), GeoUtils::convertMapXToLong(target.x, 22)});
    return moved->screenCoordinateFor(coordinate);
}

TEST(GestureArithmetic, AScrollMovesTheMapWithTheFingerAtAnyRotation) {
    const cg::Point centre{kSize.x / 2, kSize.y / 2};
    for (double rotation : {0.0, 0.7, -2.0, pi}) {
        auto projection = projectionAt(rotation, 0);
        for (cg::Point t : {cg::Point{40, 0}, cg::Point{0, -25}, cg::Point{-13, 31}}) {
            // Turns the screen translation t into an offset of the camera target in map points.
            OpenGlPoint offset =
                MapGestureArithmetic::normalisedOpenGlPoint(projection.get(), ScreenPoint::from(t));
            // The finger came from centre - t and is now at the centre.
            cg::Point shown = followedPoint(*projection, {centre.x - t.x, centre.y - t.y}, offset);
            // The offset must undo the map rotation exactly, including a negative angle and a half
            // turn.
            EXPECT_NEAR(shown.x, centre.x, 1e-3) << rotation << " " << t.x << "," << t.y;
            EXPECT_NEAR(shown.y, centre.y, 1e-3) << rotation << " " << t.x << "," << t.y;
        }
    }
}

TEST(GestureArithmetic, AScrollOfATiltedMapFollowsAVerticalFingerAtTheCentre) {
    const cg::Point centre{kSize.x / 2, kSize.y / 2};
    auto projection = projectionAt(0.3, 0.6);
    OpenGlPoint offset =
        MapGestureArithmetic::normalisedOpenGlPoint(projection.get(), ScreenPoint{0, 2});
    cg::Point shown = followedPoint(*projection, {centre.x, centre.y - 2}, offset);
    // On a tilted map the scale depends on screen height, so only a 2-point vertical move at the
    // centre is checked, to 0.05 points.
    EXPECT_NEAR(shown.y, centre.y, 0.05);
}

TEST(GestureArithmetic, AScrollIsScaledByTheZoom) {
    auto at18 = MapGestureArithmetic::normalisedOpenGlPoint(projectionAt(0, 0, 18).get(), {10, 0});
    auto at19 = MapGestureArithmetic::normalisedOpenGlPoint(projectionAt(0, 0, 19).get(), {10, 0});
    // Dragging right moves the target west, so x is negative.
    EXPECT_LT(at18.x, 0);
    // One zoom level lower, each screen point covers twice as many map points, so the zoom 18
    // offset is twice the zoom 19 one.
    EXPECT_NEAR(at18.x / at19.x, 2.0, 1e-9);
    // Without a projection the offset is zero.
    EXPECT_EQ(MapGestureArithmetic::normalisedOpenGlPoint(nullptr, {10, 5}), (OpenGlPoint{0, 0}));
}

TEST(GestureArithmetic, PanStepsScrollOrTilt) {
    struct Case {
        std::string what;
        std::size_t touches;
        cg::Point translation;
        cg::Point velocity;
        bool scroll;
        bool tilt;
        PanStep step;
    };
    // With both switches on, one finger always scrolls. Two fingers tilt when the motion is mainly
    // vertical, here even at 1.5 to 1, and scroll when it is horizontal. When translation and
    // velocity disagree, the velocity decides. With scrolling off, two-finger tilts remain. With
    // tilting off, a vertical two-finger pan does not fall back to scrolling. A zero translation
    // gives None whatever the velocity.
    const Case cases[] = {
        {"one finger right", 1, {12, 0}, {300, 0}, true, true, PanStep::Scroll},
        {"one finger down", 1, {0, 12}, {0, 300}, true, true, PanStep::Scroll},
        {"two fingers up", 2, {1, -12}, {10, -300}, true, true, PanStep::Tilt},
        {"two fingers right", 2, {12, 3}, {300, 50}, true, true, PanStep::Scroll},
        {"two fingers right, speed up", 2, {12, 3}, {10, -300}, true, true, PanStep::Tilt},
        {"two fingers at 1.5 to 1", 2, {10, 15}, {10, 15}, true, true, PanStep::Tilt},
        {"one finger, scrolling off", 1, {12, 0}, {300, 0}, false, true, PanStep::None},
        {"two fingers up, scrolling off", 2, {0, -12}, {0, -300}, false, true, PanStep::Tilt},
        {"two fingers right, scrolling off", 2, {12, 0}, {300, 0}, false, true, PanStep::None},
        {"two fingers up, tilting off", 2, {0, -12}, {0, -300}, true, false, PanStep::None},
        {"both off", 1, {12, 0}, {300, 0}, false, false, PanStep::None},
        {"no movement", 1, {0, 0}, {300, 0}, true, true, PanStep::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            MapGestureArithmetic::panStep(c.touches, c.translation, c.velocity, c.scroll, c.tilt),
            c.step)
            << c.what;
    }
}

TEST(GestureArithmetic, TiltIsOneDegreePerPointUpwards) {
    // Moving up 10 points (negative y) adds 10° in radians; moving down 20 points from 0.5
    // subtracts 20°.
    EXPECT_NEAR(MapGestureArithmetic::tiltedViewingAngle(0, -10), 10 * pi / 180, 1e-12);
    EXPECT_NEAR(MapGestureArithmetic::tiltedViewingAngle(0.5, 20), 0.5 - 20 * pi / 180, 1e-12);
}

TEST(GestureArithmetic, PinchZoomsByTheLogarithmOfTheScaleWithinTheLimits) {
    ZoomLimitsGuard limits;
    auto projection = projectionAt(0, 0, 18.0f);
    // The new zoom is the current zoom plus log2 of the scale: 18 + log2 2 = 19, 18 + log2 0.5 =
    // 17, 18 + log2 1 = 18.
    EXPECT_FLOAT_EQ(MapGestureArithmetic::pinchedZoom(*projection, 2.0), 19.0f);
    EXPECT_FLOAT_EQ(MapGestureArithmetic::pinchedZoom(*projection, 0.5), 17.0f);
    EXPECT_FLOAT_EQ(MapGestureArithmetic::pinchedZoom(*projection, 1.0), 18.0f);
    // 18 + log2 64 = 24 is held at the maximum 23.
    EXPECT_FLOAT_EQ(MapGestureArithmetic::pinchedZoom(*projection, 64.0), 23.0f);
    // log2 0 is minus infinity, which is held at the minimum 15.
    EXPECT_FLOAT_EQ(MapGestureArithmetic::pinchedZoom(*projection, 0.0), 15.0f);
    // With the global maximum lowered to 20, 18 + log2 8 = 21 is capped at 20.
    quorvel_engine_internal::kZOOM_USER_MAX = 20.0f;
    EXPECT_FLOAT_EQ(MapGestureArithmetic::pinchedZoom(*projection, 8.0), 20.0f);
}

TEST(GestureArithmetic, RotationTurnsWithTheFingers) {
    // The turn of the fingers is added to the current rotation.
    EXPECT_DOUBLE_EQ(MapGestureArithmetic::rotatedRotation(0.25, 0.5), 0.75);
}

}  // namespace gesture_arithmetic_test
