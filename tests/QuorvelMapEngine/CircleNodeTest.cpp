/*
 * Tests CircleNode, a map element drawn as a disc, on the ElementViewFixture's view.
 * attachedCircle sets colour, centre and radius while the circle is detached and then attaches it,
 * and the tests read back scale, position, presented centre and material. The scale is expected to
 * be the diameter in zoom-22 map points at the latitude where the circle was first scaled. A
 * negative, NaN or infinite radius is expected to give scale zero, and a detached circle ignores
 * updateCircleWithCoordinate. One test renders frames and samples pixels to check that the disc
 * covers its radius on screen before and after reattaching.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/Material.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/SceneKit/CircleNode.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "support/RequireOpenGl.h"
#include "tests/QuorvelMapEngine/support/ElementViewFixture.h"
#include "tests/QuorvelMapEngine/support/PixelAssertions.h"

namespace {

using engine_testing::kRedPixel;
using engine_testing::kWhitePixel;
using engine_testing::pixelNear;
using std::numbers::pi;

// The bearing is given in degrees and converted to radians for getCoordinate, so 90 becomes pi/2
// (due east) and 45 becomes north-east.
cl::LocationCoordinate2D metresFrom(cl::LocationCoordinate2D c, double bearingDegrees,
                                    double metres) {
    return GeoUtils::getCoordinate(c, bearingDegrees * pi / 180, metres);
}

class CircleNodeTest : public ElementViewFixture {
  protected:
    // Colour, centre and radius are set first and setMap comes last, so the attached circle starts
    // with all three; the caller holds the returned pointer.
    std::shared_ptr<CircleNode> attachedCircle(cl::LocationCoordinate2D centre, double radius) {
        auto circle = CircleNode::create();
        circle->setColor(cg::Color::rgba(1, 0, 0));
        circle->setCoordinate(centre);
        circle->setRadius(radius);
        circle->setMap(view);
        return circle;
    }
};

TEST_F(CircleNodeTest, DefaultsAndDescription) {
    auto circle = CircleNode::create();
    // A new circle has z-index 27, is tappable, has radius 1 and has no colour.
    EXPECT_EQ(circle->zIndex(), 27);
    EXPECT_TRUE(circle->tappable());
    EXPECT_EQ(circle->radius(), 1.0);
    EXPECT_FALSE(circle->color());
    ASSERT_NE(circle->geometry(), nullptr);  // the disc is built at once
    // The circle has not been placed yet, so it has no presented centre.
    EXPECT_EQ(circle->presentedCoordinate(), cl::kLocationCoordinate2DInvalid);
    circle->setCoordinate({1.5, 2.5});
    EXPECT_EQ(circle->description(),
              "Circle CLLocationCoordinate2D(latitude: 1.5, longitude: 2.5)");
}

// The scale is the diameter in map points at the circle's latitude: the same radius is
// twice as many map points at 60 degrees as at the equator.
TEST_F(CircleNodeTest, ScaleIsTheDiameterAtTheCirclesLatitude) {
    for (double latitude : {0.0, 60.0}) {
        // Reruns the fixture's SetUp so that each latitude starts on a freshly set-up view.
        SetUp();
        const cl::LocationCoordinate2D centre{latitude, 11.5};
        moveCamera(0, 0, 19, centre);
        auto circle = attachedCircle(centre, 10);
        // Radius 10 gives a diameter of 20 metres, divided by the metres per zoom-22 map point at
        // that latitude.
        const double expected = 20 / ElementGeometry::metersPerMapPointMax(latitude);
        EXPECT_NEAR(circle->scale(), expected, 1e-4 * expected) << latitude;
        // A placement without animation is expected at z 0.05, whereas the animated test below
        // expects 0.
        EXPECT_NEAR(circle->position().z(), 0.05f, 1e-6);
    }
}

TEST_F(CircleNodeTest, ScaleKeepsTheLatitudeItWasFirstScaledAt) {
    auto circle = attachedCircle(kTarget, 10);
    const float scale = circle->scale();
    // Moving the centre 50 km north leaves the scale unchanged, while a radius change rescales,
    // here to zero.
    circle->setCoordinate(metresFrom(kTarget, 0, 50000));
    EXPECT_EQ(circle->scale(), scale);
    circle->setRadius(0);
    EXPECT_EQ(circle->scale(), 0.0f);
}

TEST_F(CircleNodeTest, RadiusThatIsNotANumberOrNegativeDrawsNothing) {
    auto circle = attachedCircle(kTarget, 10);
    // HUGE_VAL is positive infinity. radius() still returns the value given, and NaN is checked
    // with isnan because NaN never equals itself.
    for (double radius : {-5.0, std::nan(""), HUGE_VAL}) {
        circle->setRadius(radius);
        EXPECT_EQ(circle->scale(), 0.0f) << radius;
        EXPECT_TRUE(circle->radius() == radius || std::isnan(radius));
    }
}

TEST_F(CircleNodeTest, AnimatedUpdatePresentsTheCentreMidWay) {
    auto circle = attachedCircle(kTarget, 10);
    const auto destination = metresFrom(kTarget, 90, 30);
    // The circle moves 30 m east over 1 s with radius 20. Half-way, at 0.5 s, the presented centre
    // is expected 15 m along; after 1.1 s it is at the destination, with scale 2 × 20 = 40 divided
    // by metres per map point.
    circle->updateCircleWithCoordinate(destination, 20, true, 1.0);
    runFor(0.5);
    EXPECT_NEAR(GeoUtils::getDistanceBetween(kTarget, circle->presentedCoordinate()), 15, 0.5);
    runFor(0.6);
    EXPECT_NEAR(GeoUtils::getDistanceBetween(destination, circle->presentedCoordinate()), 0, 0.01);
    EXPECT_NEAR(circle->scale(), 40 / circle->metersPerMappointMax(), 1e-3);
    EXPECT_EQ(circle->position().z(), 0.0f);  // the animated move lands on the plane
}

TEST_F(CircleNodeTest, DetachedCircleStoresOnlyThroughItsSetters) {
    auto circle = CircleNode::create();
    // A detached circle ignores this update: the coordinate stays invalid and the radius stays at
    // the default of 1.
    circle->updateCircleWithCoordinate(kTarget, 7, false, 0);
    EXPECT_EQ(circle->coordinate(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(circle->radius(), 1.0);
    circle->setCoordinate(kTarget);
    circle->setRadius(7);
    // The position is only derived once setMap runs; the scale then uses radius 7, a diameter of
    // 14.
    EXPECT_FALSE(circle->circlePosition());
    circle->setMap(view);
    ASSERT_TRUE(circle->circlePosition());
    EXPECT_NEAR(circle->scale(), 14 / circle->metersPerMappointMax(), 1e-3);
}

TEST_F(CircleNodeTest, InvalidCoordinateNeitherMovesNorScales) {
    auto circle = attachedCircle(kTarget, 10);
    const auto position = circle->position();
    // An invalid centre is ignored, and so is the radius change after it: the scale stays at
    // diameter 20 from radius 10, not 60.
    circle->setCoordinate(cl::kLocationCoordinate2DInvalid);
    circle->setRadius(30);
    EXPECT_EQ(circle->position(), position);
    EXPECT_NEAR(circle->scale(), 20 / circle->metersPerMappointMax(), 1e-3);
}

TEST_F(CircleNodeTest, ReattachedCircleKeepsItsColour) {
    auto circle = attachedCircle(kTarget, 10);
    // Detaching removes the circle from the scene. After reattaching, the first material still has
    // a red diffuse colour and does not read the depth buffer.
    circle->setMap(nullptr);
    EXPECT_EQ(circle->parent(), nullptr);
    circle->setMap(view);
    auto material = circle->geometry()->firstMaterial();
    ASSERT_TRUE(material);
    ASSERT_TRUE(std::holds_alternative<cg::Color>(material->diffuse()));
    EXPECT_EQ(std::get<cg::Color>(material->diffuse()), cg::Color::rgba(1, 0, 0));
    EXPECT_FALSE(material->readsFromDepthBuffer());
}

TEST_F(CircleNodeTest, FactoryMakesDetachedCircles) {
    auto factory = QuorvelMapEngineFactory::lookup();
    ASSERT_TRUE(factory);
    // The factory circle carries its coordinate and radius but has no map until setMap is called.
    auto circle = factory->createMapCircleWithCoordinate(kTarget, 12);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->coordinate(), kTarget);
    EXPECT_EQ(circle->radius(), 12);
    EXPECT_EQ(circle->map(), nullptr);
    EXPECT_TRUE(circle->tappable());
}

TEST_F(CircleNodeTest, DiscCoversItsRadiusOnScreenAndComesBackInColour) {
    // This test reads rendered pixels, so it needs a renderer.
    QV_REQUIRE_OPENGL(hasRenderer());
    auto circle = attachedCircle(kTarget, 10);
    const auto inside = metresFrom(kTarget, 90, 8);
    const auto outside = metresFrom(kTarget, 90, 12);
    // 11 m at 45 degrees is about 7.8 m east and 7.8 m north. That lies inside a square of
    // half-side 10 m but outside the 10 m circle, so this point checks that the disc is round.
    const auto diagonalOutside = metresFrom(kTarget, 45, 11);
    // The second pass runs after the detach and reattach at the end of the loop, so the disc must
    // draw in red again.
    for (int attach = 0; attach < 2; ++attach) {
        auto frame = snapshot();
        ASSERT_TRUE(frame);
        EXPECT_TRUE(
            pixelNear(pixelAt(frame, projection()->screenCoordinateFor(kTarget)), kRedPixel));
        EXPECT_TRUE(
            pixelNear(pixelAt(frame, projection()->screenCoordinateFor(inside)), kRedPixel));
        EXPECT_TRUE(
            pixelNear(pixelAt(frame, projection()->screenCoordinateFor(outside)), kWhitePixel));
        EXPECT_TRUE(pixelNear(pixelAt(frame, projection()->screenCoordinateFor(diagonalOutside)),
                              kWhitePixel));
        circle->setMap(nullptr);
        circle->setMap(view);
    }
}

}  // namespace
