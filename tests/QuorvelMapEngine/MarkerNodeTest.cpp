/*
 * Tests MarkerNode on the view that ElementViewFixture provides. The non-rendering tests cover
 * defaults and description, coordinate setters on detached versus attached markers, and moves and
 * turns advanced with runFor. They also cover billboard versus flat orientation, an invalid
 * coordinate, icon removal and reattaching, and markers made by the factory. The rendering tests
 * use icons with a red top half and a blue bottom half, so pixels sampled around the projected
 * coordinate reveal the icon's anchor, size and orientation. A final test, outside the anonymous
 * namespace, checks the byte range that propertyBytes names against the node's own storage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/Material.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/SceneKit/MarkerNode.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "support/RequireOpenGl.h"
#include "tests/QuorvelMapEngine/support/ElementViewFixture.h"
#include "tests/QuorvelMapEngine/support/PixelAssertions.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace marker_node_test {

namespace {

using engine_testing::kBluePixel;
using engine_testing::kRedPixel;
using engine_testing::kWhitePixel;
using engine_testing::pixelNear;
using std::numbers::pi;

// An icon of `width` x `height` points, its top half `top` (red) and its bottom half
// `bottom` (blue).
gfx::ImagePtr twoToneIcon(int width, int height, gfx::Rgba8 top = kRedPixel,
                          gfx::Rgba8 bottom = kBluePixel) {
    // Pixels are stored row by row. For height 20, rows 0 to 9 take `top` and rows 10 to 19 take
    // `bottom`; with an odd height the bottom half gets the extra row.
    std::vector<gfx::Rgba8> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] = y < height / 2 ? top : bottom;
        }
    }
    return gfx::Image::create(width, height, std::move(pixels));
}

cl::LocationCoordinate2D metresFrom(cl::LocationCoordinate2D c, double bearingDegrees,
                                    double metres) {
    // Converts the bearing from degrees to the radians that GeoUtils::getCoordinate takes.
    return GeoUtils::getCoordinate(c, bearingDegrees * pi / 180, metres);
}

class MarkerNodeTest : public ElementViewFixture {
  protected:
    // The icon and coordinate are set before setMap, so the marker is placed at its coordinate as
    // soon as it is attached.
    std::shared_ptr<MarkerNode> attachedMarker(cl::LocationCoordinate2D at) {
        auto marker = MarkerNode::create();
        marker->setMarkerIcon(twoToneIcon(20, 20));
        marker->setCoordinate(at);
        marker->setMap(view);
        return marker;
    }
};

TEST_F(MarkerNodeTest, DefaultsAndDescription) {
    auto marker = MarkerNode::create();
    // Default z-index 29. This is also the value the rendering-order test below subtracts from.
    EXPECT_EQ(marker->zIndex(), 29);
    EXPECT_TRUE(marker->tappable());
    EXPECT_FALSE(marker->isFlat());
    EXPECT_FALSE(marker->isDraggable());
    EXPECT_EQ(marker->groundAnchor(), (cg::Point{0.5, 0.5}));
    EXPECT_EQ(marker->coordinate(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(marker->presentedCoordinate(), cl::kLocationCoordinate2DInvalid);
    marker->setCoordinate({48.5, 11.25});
    EXPECT_EQ(marker->description(),
              "Marker CLLocationCoordinate2D(latitude: 48.5, longitude: 11.25)");
}

TEST_F(MarkerNodeTest, DetachedMarkerOnlyStoresThroughThePlainSetter) {
    auto marker = MarkerNode::create();
    // The animated setter on a detached marker stores nothing, and only the plain setter keeps the
    // value. markerPosition stays empty until the marker is attached.
    marker->setCoordinate({48.1, 11.5}, true, 0.2);
    EXPECT_EQ(marker->coordinate(), cl::kLocationCoordinate2DInvalid);
    marker->setCoordinate(kTarget);
    EXPECT_EQ(marker->coordinate(), kTarget);
    EXPECT_FALSE(marker->markerPosition());
    // Attaching places it where the coordinate is.
    marker->setMap(view);
    ASSERT_TRUE(marker->markerPosition());
    EXPECT_NEAR(marker->presentedCoordinate().latitude, kTarget.latitude, 1e-7);
    EXPECT_NEAR(marker->presentedCoordinate().longitude, kTarget.longitude, 1e-7);
}

TEST_F(MarkerNodeTest, AnimatedMovePresentsTheCoordinateMidWay) {
    auto marker = attachedMarker(kTarget);
    const auto destination = metresFrom(kTarget, 90, 40);
    // A 40 m move over one second. coordinate() reports the destination at once, while
    // presentedCoordinate() follows the animation.
    marker->setCoordinate(destination, true, 1.0);
    EXPECT_EQ(marker->coordinate(), destination);
    // Halfway through the time, the marker is expected to be about 20 m from each end, within half
    // a metre.
    runFor(0.5);
    const auto midway = marker->presentedCoordinate();
    EXPECT_NEAR(GeoUtils::getDistanceBetween(kTarget, midway), 20, 0.5);
    EXPECT_NEAR(GeoUtils::getDistanceBetween(midway, destination), 20, 0.5);
    runFor(0.6);
    EXPECT_NEAR(GeoUtils::getDistanceBetween(marker->presentedCoordinate(), destination), 0, 0.01);
}

TEST_F(MarkerNodeTest, PlainSetterMovesOverTheSharedDuration) {
    auto marker = attachedMarker(kTarget);
    // The duration is shared by all markers, as the static markerAnimationDuration read shows.
    // With the plain setter, a 10 m move over 0.4 s is about 5 m along after 0.2 s.
    marker->setMarkerAnimationDuration(0.4);
    EXPECT_EQ(MarkerNode::markerAnimationDuration(), 0.4);
    const auto destination = metresFrom(kTarget, 0, 10);
    marker->setCoordinate(destination);
    runFor(0.2);
    EXPECT_NEAR(GeoUtils::getDistanceBetween(kTarget, marker->presentedCoordinate()), 5, 0.3);
    runFor(0.3);
    EXPECT_NEAR(GeoUtils::getDistanceBetween(marker->presentedCoordinate(), destination), 0, 0.01);
    // Leaves the shared duration at 0.2 for the tests that run after this one.
    marker->setMarkerAnimationDuration(0.2);
}

TEST_F(MarkerNodeTest, FlatMarkerTurnsTheShortWay) {
    auto marker = attachedMarker(kTarget);
    marker->setIsFlat(true);
    // An unanimated turn to 350, drawn for one frame, gives the starting angle for the animated
    // turn to 10.
    marker->setRotation(350, false, 0);
    runFor(0.05);
    marker->setRotation(10, true, 0.4);
    EXPECT_TRUE(marker->markerRotationActive());
    // Every step of the turn stays within the 20 degrees between 350 and 10.
    const double start = marker->eulerAngles().z();
    double farthest = 0;
    for (int i = 0; i < 10; ++i) {
        runFor(0.05);
        // The presentation's angle is the in-flight value. The largest distance from the start
        // over 0.5 s must be 20 degrees, not the 340 of the long way round.
        farthest = std::max(farthest, std::fabs(marker->presentation().eulerAngles.z() - start));
    }
    EXPECT_NEAR(farthest, 20 * pi / 180, 1e-3);
    EXPECT_FALSE(marker->markerRotationActive());
    // The stored rotation is the 10 degrees last set, even though the node turned on to the
    // equivalent of 370.
    EXPECT_EQ(marker->markerRotation(), 10);
    // Clockwise seen from above is a negative turn about the vertical axis.
    runFor(0.05);
    // std::remainder folds away whole turns, so any angle equal to -10 degrees modulo a full turn
    // passes.
    EXPECT_NEAR(std::remainder(marker->eulerAngles().z() + 10 * pi / 180, 2 * pi), 0, 1e-5);

    // A turn without animation ends one under way for good.
    marker->setRotation(200, true, 0.4);
    runFor(0.1);
    // An unanimated turn given 0.1 s into the animated one to 200 ends the animation. Half a
    // second later the marker still stands at 30.
    marker->setRotation(30, false, 0);
    EXPECT_FALSE(marker->markerRotationActive());
    runFor(0.5);
    EXPECT_EQ(marker->markerRotation(), 30);
    EXPECT_NEAR(std::remainder(marker->eulerAngles().z() + 30 * pi / 180, 2 * pi), 0, 1e-5);
}

TEST_F(MarkerNodeTest, BillboardIgnoresItsRotationAndFacesTheCamera) {
    auto marker = attachedMarker(kTarget);
    // An upright marker stores the rotation but starts no turning animation.
    marker->setRotation(90, true, 0.2);
    EXPECT_FALSE(marker->markerRotationActive());
    EXPECT_EQ(marker->markerRotation(), 90);
    moveCamera(30, 40, 19);
    runFor(0.05);
    // After the camera move, the billboard's x angle equals the 40 degrees passed to moveCamera,
    // and its z angle follows the projection's map rotation.
    EXPECT_NEAR(marker->eulerAngles().x(), 40 * pi / 180, 1e-5);
    EXPECT_NEAR(std::remainder(marker->eulerAngles().z() - projection()->mapRotation(), 2 * pi), 0,
                1e-5);
}

TEST_F(MarkerNodeTest, InvalidCoordinateNeitherMirrorsNorCullsTheIcon) {
    auto marker = attachedMarker(kTarget);
    runFor(0.05);
    // The scale after one frame at a valid coordinate, kept for comparison once the coordinate is
    // invalid.
    const float scale = marker->scale();
    ASSERT_GT(scale, 0);
    marker->setCoordinate(cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(marker->coordinate(), cl::kLocationCoordinate2DInvalid);
    // A zoom change that would otherwise rescale the icon.
    moveCamera(0, 0, 20);
    runFor(0.1);
    // Not rescaled with the invalid latitude (whose cosine is negative) nor moved.
    EXPECT_GT(marker->scale(), 0);
    EXPECT_EQ(marker->scale(), scale);
    EXPECT_NEAR(marker->presentedCoordinate().latitude, kTarget.latitude, 1e-7);
    // Turning needs a valid coordinate too.
    marker->setRotation(45, false, 0);
    // The rotation stays at its default 0, because the turn is refused while the coordinate is
    // invalid.
    EXPECT_EQ(marker->markerRotation(), 0);
}

TEST_F(MarkerNodeTest, MarkerWithoutIconGetsItsOrderButNoScale) {
    auto marker = MarkerNode::create();
    marker->setCoordinate(kTarget);
    marker->setMap(view);
    runFor(0.05);
    // Rendering order is the z-index minus 100, so 29 gives -71. Without an icon the scale stays
    // at 1 and no map rotation is recorded.
    EXPECT_EQ(marker->renderingOrder(), 29 - 100);
    EXPECT_EQ(marker->scale(), 1.0f);
    EXPECT_FALSE(marker->lastMapRotation());
}

TEST_F(MarkerNodeTest, RemovingTheIconTakesTheMarkerOutUntilItIsAttachedAgain) {
    auto marker = attachedMarker(kTarget);
    EXPECT_EQ(marker->parent(), view->defaultScene()->rootNode());
    // Removing the icon takes the node off the root node and drops its geometry, but keeps its
    // map.
    marker->setMarkerIcon(nullptr);
    EXPECT_EQ(marker->parent(), nullptr);
    EXPECT_EQ(marker->geometry(), nullptr);
    EXPECT_EQ(marker->map(), view);
    // A new icon rebuilds the geometry, but the marker returns to the scene only with the next
    // setMap.
    marker->setMarkerIcon(twoToneIcon(10, 10));
    EXPECT_EQ(marker->parent(), nullptr);
    ASSERT_NE(marker->geometry(), nullptr);
    marker->setMap(view);
    EXPECT_EQ(marker->parent(), view->defaultScene()->rootNode());
}

TEST_F(MarkerNodeTest, ReattachedMarkerShowsItsIconAgain) {
    auto marker = attachedMarker(kTarget);
    marker->setUserInfo(std::string("kept while attached"));
    // Detaching clears userInfo.
    marker->setMap(nullptr);
    EXPECT_FALSE(marker->userInfo().has_value());
    marker->setMap(view);
    // After reattaching, the material again shows an image, and it does not read depth.
    auto material = marker->geometry()->firstMaterial();
    ASSERT_TRUE(material);
    EXPECT_TRUE(std::holds_alternative<gfx::ImagePtr>(material->diffuse()));
    EXPECT_FALSE(material->readsFromDepthBuffer());
}

TEST_F(MarkerNodeTest, FactoryMakesDetachedMarkers) {
    // Factory markers start detached: no map and no parent. They have geometry only if an icon was
    // given.
    auto factory = QuorvelMapEngineFactory::lookup();
    ASSERT_TRUE(factory);
    auto withIcon = factory->createMapMarkerWith(twoToneIcon(8, 8), kTarget);
    ASSERT_TRUE(withIcon);
    EXPECT_EQ(withIcon->coordinate(), kTarget);
    EXPECT_EQ(withIcon->map(), nullptr);
    auto node = std::dynamic_pointer_cast<MarkerNode>(withIcon);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_NE(node->geometry(), nullptr);
    auto withoutIcon =
        std::dynamic_pointer_cast<MarkerNode>(factory->createMapMarkerWith(nullptr, kTarget));
    ASSERT_TRUE(withoutIcon);
    EXPECT_EQ(withoutIcon->geometry(), nullptr);
}

// --- Rendering -------------------------------------------------------------------------

class MarkerRendering : public MarkerNodeTest {};

// A 20 x 20 icon anchored at its bottom centre stands on its coordinate and covers
// 20 x 20 view points at two zooms.
TEST_F(MarkerRendering, AnchorStandsOnTheCoordinateAtConstantScreenSize) {
    QV_REQUIRE_OPENGL(hasRenderer());
    auto marker = attachedMarker(kTarget);
    // With a bottom-centre anchor, the 20 x 20 icon spans p.y - 20 to p.y and p.x - 10 to p.x +
    // 10. Red is above p.y - 10, blue below it, and white is sampled just outside each side.
    marker->setGroundAnchor({0.5, 1.0});
    // Two zooms three apart; the icon must keep the same size in view points at both.
    for (float zoom : {17.5f, 20.5f}) {
        moveCamera(0, 0, zoom);
        auto frame = snapshot();
        ASSERT_TRUE(frame);
        const cg::Point p = projection()->screenCoordinateFor(kTarget);
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 15}), kRedPixel)) << zoom;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x + 8, p.y - 2}), kBluePixel)) << zoom;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x - 8, p.y - 18}), kRedPixel)) << zoom;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y + 2}), kWhitePixel)) << zoom;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 22}), kWhitePixel)) << zoom;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x - 12, p.y - 10}), kWhitePixel)) << zoom;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x + 12, p.y - 10}), kWhitePixel)) << zoom;
    }
}

// A marker shows the icon it was given last, whether it came while the marker was on the
// map or off it, of the size it had before or of another, alone or cut from an atlas.
TEST_F(MarkerRendering, ShowsEachNewIconAtItsOwnSize) {
    QV_REQUIRE_OPENGL(hasRenderer());
    auto marker = attachedMarker(kTarget);
    marker->setGroundAnchor({0.5, 1.0});
    struct Shown {
        gfx::Rgba8 at15Above, at7Above, at2Above;
    };
    auto expectShown = [&](const Shown& shown, const char* step) {
        runFor(0.05);
        auto frame = snapshot();
        ASSERT_TRUE(frame);
        const cg::Point p = projection()->screenCoordinateFor(kTarget);
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 15}), shown.at15Above)) << step;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 7}), shown.at7Above)) << step;
        EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 2}), shown.at2Above)) << step;
    };
    // For a 20-point icon, 15 above the anchor falls in the top half, while 7 and 2 above fall in
    // the bottom half.
    expectShown({kRedPixel, kBluePixel, kBluePixel}, "first icon");
    marker->setMarkerIcon(twoToneIcon(20, 20, kBluePixel, kRedPixel));
    expectShown({kBluePixel, kRedPixel, kRedPixel}, "same size, on the map");
    marker->setMap(nullptr);
    marker->setMarkerIcon(twoToneIcon(20, 20));
    marker->setMap(view);
    expectShown({kRedPixel, kBluePixel, kBluePixel}, "same size, while off the map");
    marker->setMarkerIcon(twoToneIcon(10, 10));
    // A 10-point icon spans only 10 points above the anchor. So 15 above shows white, 7 above its
    // red top half, and 2 above its blue bottom half.
    expectShown({kWhitePixel, kRedPixel, kBluePixel}, "smaller");
    marker->setMarkerIcon(twoToneIcon(20, 20, kBluePixel, kRedPixel));
    expectShown({kBluePixel, kRedPixel, kRedPixel}, "back to the first size");
    // Icons cut from one atlas share its owner; each is a picture of its own.
    struct Atlas {
        gfx::Image first;
        gfx::Image second;
    };
    // Both icons below are built with shared_ptr's aliasing form. They share ownership of the
    // atlas but point at different images, so the marker must tell them apart by the image itself.
    auto atlas = std::make_shared<Atlas>(
        Atlas{*twoToneIcon(20, 20), *twoToneIcon(20, 20, kBluePixel, kRedPixel)});
    marker->setMarkerIcon(gfx::ImagePtr(atlas, &atlas->first));
    expectShown({kRedPixel, kBluePixel, kBluePixel}, "an icon of an atlas");
    marker->setMarkerIcon(gfx::ImagePtr(atlas, &atlas->second));
    expectShown({kBluePixel, kRedPixel, kRedPixel}, "another icon of that atlas");
}

TEST_F(MarkerRendering, FlatMarkerTurnedAQuarterClockwisePointsEast) {
    QV_REQUIRE_OPENGL(hasRenderer());
    auto marker = attachedMarker(kTarget);
    marker->setIsFlat(true);
    // Turned 90 degrees clockwise, the icon's top, which points north when unturned, points east.
    marker->setRotation(90, false, 0);
    runFor(0.05);
    auto frame = snapshot();
    const cg::Point p = projection()->screenCoordinateFor(kTarget);
    // The icon's top (red) half now lies east of the coordinate, its bottom west.
    EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x + 5, p.y}), kRedPixel));
    EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x - 5, p.y}), kBluePixel));
}

TEST_F(MarkerRendering, UprightMarkerKeepsItsHeightWhenTheMapTilts) {
    QV_REQUIRE_OPENGL(hasRenderer());
    auto marker = attachedMarker(kTarget);
    marker->setGroundAnchor({0.5, 1.0});
    // Tilted 45 degrees, an upright icon still spans 20 view points above its anchor. So 17 above
    // is red, 3 above is blue, and 23 above is white.
    moveCamera(0, 45, 19);
    runFor(0.05);
    auto frame = snapshot();
    const cg::Point p = projection()->screenCoordinateFor(kTarget);
    EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 17}), kRedPixel));
    EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 3}), kBluePixel));
    EXPECT_TRUE(pixelNear(pixelAt(frame, {p.x, p.y - 23}), kWhitePixel));
}

}  // namespace

// Callers prefetch a marker's properties by the range it names: it lies within the node and
// reaches to the end of the marker's own members; other elements name none.
TEST(MarkerNodePropertyBytes, NameARangeInsideTheMarkerNode) {
    const auto marker = MarkerNode::create();
    // The span must start after the node's first byte and end exactly at the end of the MarkerNode
    // object. A plain GeoNode returns an empty span.
    const std::span<const std::byte> bytes = marker->propertyBytes();
    const auto* node = reinterpret_cast<const std::byte*>(marker.get());
    ASSERT_FALSE(bytes.empty());
    EXPECT_GT(bytes.data(), node);
    EXPECT_EQ(bytes.data() + bytes.size(), node + sizeof(MarkerNode));
    EXPECT_TRUE(GeoNode::create()->propertyBytes().empty());
}

}  // namespace marker_node_test
