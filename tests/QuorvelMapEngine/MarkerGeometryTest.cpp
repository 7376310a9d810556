#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/scn/Node.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace marker_geometry_test {

namespace {

using std::numbers::pi;

const Coordinate kTarget{48.137154, 11.576124};
const ScreenPoint kViewSize{1024, 768};

struct AnchorCase {
    cg::Point anchor;
    // Where the anchor lies on a 40 x 20 plane centred on the origin (y up).
    scn::Vector3 pointOnPlane;
};

class MarkerAnchor : public testing::TestWithParam<AnchorCase> {};

// The pivot puts the anchor point of the icon on the node's position, whatever the
// node's rotation and scale.
TEST_P(MarkerAnchor, AnchorPointStandsOnThePosition) {
    auto node = scn::Node::create();
    node->setPivot(ElementGeometry::anchorPivot(GetParam().anchor, {40, 20}));
    node->setPosition({100, -50, 0});
    node->setScale(3.5f);
    node->setEulerAngles({0.4f, 0, 1.2f});
    const Eigen::Vector4d p =
        node->transform() * GetParam().pointOnPlane.cast<double>().homogeneous();
    EXPECT_NEAR(p.x(), 100, 1e-4);
    EXPECT_NEAR(p.y(), -50, 1e-4);
    EXPECT_NEAR(p.z(), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Anchors, MarkerAnchor,
                         testing::Values(AnchorCase{{0.5, 0.5}, {0, 0, 0}},  // centre (the default)
                                         AnchorCase{{0.5, 1.0},
                                                    {0, -10, 0}},  // bottom centre: a pin's tip
                                         AnchorCase{{0.0, 0.0}, {-20, 10, 0}},  // top left
                                         AnchorCase{{1.0, 0.25}, {20, 5, 0}}));

// One icon point covers one view point at the camera target, at every zoom: measured
// through the camera model, an icon of 40 points spans 40 view points on screen.
TEST(MarkerScale, IconKeepsItsSizeInViewPointsAtEveryZoom) {
    const double metersPerMapPoint = ElementGeometry::metersPerMapPointMax(kTarget.lat);
    for (float publicZoom : {16.0f, 18.5f, 21.0f}) {
        auto projection = CameraProjection::create(kTarget, kViewSize);
        projection->setMapZoom(publicZoom);
        const double scale =
            ElementGeometry::screenPointScale(projection->mapPointScreenPointRatio(), kTarget.lat,
                                              projection->internalMapZoom(), metersPerMapPoint);
        // While the cached metres per map point belong to the latitude:
        EXPECT_NEAR(scale,
                    projection->mapPointScreenPointRatio() *
                        std::exp2(22.0 - projection->internalMapZoom()),
                    1e-9 * scale);

        const WorldMapPoint centre = GeoUtils::convertCoordinateToMaxZoomMap(kTarget);
        const double iconWidth = 40;
        const cl::LocationCoordinate2D edge{
            GeoUtils::convertMapYToLat(centre.y, 22),
            GeoUtils::convertMapXToLong(centre.x + iconWidth * scale, 22)};
        const cg::Point a = projection->screenCoordinateFor(kTarget.locationCoordinate());
        const cg::Point b = projection->screenCoordinateFor(edge);
        EXPECT_NEAR(b.x - a.x, iconWidth, 0.01) << publicZoom;
        EXPECT_NEAR(b.y - a.y, 0, 0.01) << publicZoom;
    }
}

TEST(MarkerScale, MetresPerMapPointFollowTheLatitude) {
    EXPECT_NEAR(ElementGeometry::metersPerMapPointMax(0), 2 * pi * 6372797.6 / std::exp2(30),
                1e-12);
    EXPECT_NEAR(ElementGeometry::metersPerMapPointMax(60),
                ElementGeometry::metersPerMapPointMax(0) / 2, 1e-12);
    EXPECT_NEAR(ElementGeometry::metersPerMapPointMax(kTarget.lat),
                GeoUtils::metersPerMapPoint(kTarget.lat, 22), 1e-12);
}

struct ShortWayCase {
    double targetDegrees;
    double currentDegrees;
    double expectedDegrees;
};

class MarkerShortWayRotation : public testing::TestWithParam<ShortWayCase> {};

TEST_P(MarkerShortWayRotation, TurnsByAtMostHalfATurn) {
    const auto radians = [](double d) { return static_cast<float>(d * pi / 180); };
    const float result = ElementGeometry::shortWayAngle(radians(GetParam().targetDegrees),
                                                        radians(GetParam().currentDegrees));
    EXPECT_NEAR(result * 180 / pi, GetParam().expectedDegrees, 1e-3);
    EXPECT_LE(std::fabs(result - radians(GetParam().currentDegrees)), pi + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, MarkerShortWayRotation,
    testing::Values(ShortWayCase{10, 350, 370},     // 350 -> 10 turns 20 degrees on
                    ShortWayCase{350, 10, -10},     // 10 -> 350 turns 20 degrees back
                    ShortWayCase{-10, 10, -10},     // already the short way
                    ShortWayCase{720 + 90, 0, 90},  // whole turns fall away
                    ShortWayCase{-350, 0, 10},
                    ShortWayCase{180, 0, 180},  // exactly half a turn stays
                    ShortWayCase{0, 0, 0}));

TEST(MarkerPlacement, ScenePositionAndBackGiveTheCoordinate) {
    const WorldMapPoint origin = GeoUtils::convertCoordinateToMaxZoomMap(kTarget);
    const cl::LocationCoordinate2D c{48.1375, 11.5770};
    const OpenGlPoint offset = ElementGeometry::offsetFromInitialMapPoint(c, origin);
    // North-east of the origin: x grows east, map y grows south.
    EXPECT_GT(offset.x, 0);
    EXPECT_LT(offset.y, 0);
    const scn::Vector3 position = ElementGeometry::scenePosition(offset, 0.05f);
    EXPECT_FLOAT_EQ(position.x(), static_cast<float>(offset.x));
    EXPECT_FLOAT_EQ(position.y(), -static_cast<float>(offset.y));
    EXPECT_FLOAT_EQ(position.z(), 0.05f);
    const cl::LocationCoordinate2D back =
        ElementGeometry::coordinateAtScenePosition(position, origin);
    EXPECT_NEAR(back.latitude, c.latitude, 1e-7);
    EXPECT_NEAR(back.longitude, c.longitude, 1e-7);
}

}  // namespace

}  // namespace marker_geometry_test
