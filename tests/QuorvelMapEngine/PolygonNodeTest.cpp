/*
 * Tests PolygonNode on the ElementViewFixture map view. The node builds its outline path and
 * geometry only once setMap attaches it. A colour change keeps the outline, while new corners
 * rebuild it. Null or invalid corners are skipped in the outline but stay in the stored list. A
 * rendered frame checks that a concave outline fills only its inside, both before and after
 * detaching and reattaching. The offset and at helpers turn metre offsets from the fixture target
 * into the shared Location pointers the node takes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "Platform/scn/Material.h"
#include "Platform/scn/Shape.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/SceneKit/PolygonNode.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "support/RequireOpenGl.h"
#include "tests/QuorvelMapEngine/support/ElementViewFixture.h"
#include "tests/QuorvelMapEngine/support/PixelAssertions.h"

namespace {

using engine_testing::kWhitePixel;
using engine_testing::pixelNear;
using std::numbers::pi;

const gfx::Rgba8 kGreenPixel{0, 255, 0, 255};

// A point `east` and `north` metres from the target.
cl::LocationCoordinate2D offset(double east, double north) {
    // Bearings are in radians: pi/2 moves east and 0 moves north. Negative distances move west or
    // south.
    const auto c = GeoUtils::getCoordinate(ElementViewFixture::kTarget, pi / 2, east);
    return GeoUtils::getCoordinate(c, 0, north);
}

cl::LocationPtr at(cl::LocationCoordinate2D c) {
    return std::make_shared<cl::Location>(c.latitude, c.longitude);
}

// A U opening to the north: 30 m wide, 30 m high, with a 10 m wide notch 20 m deep.
std::vector<cl::LocationPtr> uShape() {
    // Corners run west to east along the base, up the east side, down into the notch to north −5,
    // across it, and back out. The notch spans east −5..5 and north −5..15.
    return {at(offset(-15, -15)), at(offset(15, -15)), at(offset(15, 15)), at(offset(5, 15)),
            at(offset(5, -5)),    at(offset(-5, -5)),  at(offset(-5, 15)), at(offset(-15, 15))};
}

class PolygonNodeTest : public ElementViewFixture {};

TEST_F(PolygonNodeTest, DefaultsAndNothingBuiltWhileDetached) {
    auto polygon = PolygonNode::create();
    EXPECT_EQ(polygon->zIndex(), 26);
    EXPECT_FALSE(polygon->tappable());
    EXPECT_FALSE(polygon->color());
    polygon->setPolygonCorners(uShape());
    // Setting corners while detached builds no geometry and no path.
    EXPECT_EQ(polygon->geometry(), nullptr);
    EXPECT_FALSE(polygon->lastPath());
    // rfind with position 0 tests only whether the description starts with the prefix.
    EXPECT_EQ(polygon->description().rfind("Polygon [CLLocation(latitude: ", 0), 0u);
}

TEST_F(PolygonNodeTest, ColourChangeReusesTheOutlineAndCornersRebuildIt) {
    auto polygon = PolygonNode::create();
    polygon->setPolygonCorners(uShape());
    polygon->setMap(view);
    ASSERT_TRUE(polygon->lastPath());
    EXPECT_NEAR(polygon->position().z(), 0.05f, 1e-6);
    const auto outline = polygon->lastPath()->elements().size();
    // Eight corners plus one Close element gives 9.
    EXPECT_EQ(outline, 9u);  // eight corners and the close

    polygon->setColor(cg::Color::rgba(0, 1, 0));
    auto shape = std::dynamic_pointer_cast<scn::Shape>(polygon->geometry());
    ASSERT_TRUE(shape);
    // After the colour change, the shape's path has as many elements as the outline, so the
    // outline was not rebuilt.
    EXPECT_EQ(shape->path().elements().size(), outline);
    EXPECT_FALSE(shape->firstMaterial()->readsFromDepthBuffer());

    polygon->setPolygonCorners({at(offset(0, 0)), at(offset(10, 0)), at(offset(0, 10))});
    // Three corners plus Close gives 4, so new corners on an attached node rebuild the path.
    EXPECT_EQ(polygon->lastPath()->elements().size(), 4u);
}

TEST_F(PolygonNodeTest, NoCornersGiveAnEmptyClosedPath) {
    auto polygon = PolygonNode::create();
    polygon->setMap(view);
    ASSERT_TRUE(polygon->lastPath());
    // With no corners, the path still closes and holds only the Close element.
    ASSERT_EQ(polygon->lastPath()->elements().size(), 1u);
    EXPECT_EQ(polygon->lastPath()->elements().front().type, cg::Path::ElementType::Close);
    EXPECT_EQ(polygon->geometry()->vertexCount(), 0u);
}

TEST_F(PolygonNodeTest, NullAndInvalidCornersAreLeftOutOfTheOutline) {
    auto polygon = PolygonNode::create();
    auto corners = uShape();
    corners.insert(corners.begin() + 2, nullptr);
    // After the two inserts there are 10 entries. The outline still has 9 elements, so both added
    // entries were skipped.
    corners.insert(corners.begin() + 4, at(cl::kLocationCoordinate2DInvalid));
    polygon->setPolygonCorners(corners);
    polygon->setMap(view);
    EXPECT_EQ(polygon->lastPath()->elements().size(), 9u);
    EXPECT_EQ(polygon->polygonCorners().size(), 10u);  // the stored list is kept whole
}

TEST_F(PolygonNodeTest, FactoryMakesDetachedPolygons) {
    auto factory = QuorvelMapEngineFactory::lookup();
    ASSERT_TRUE(factory);
    auto polygon = factory->createMapPolygonWithCorners(uShape());
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->polygonCorners().size(), 8u);
    EXPECT_EQ(polygon->map(), nullptr);
}

// The concave U fills its arms and base and leaves the notch empty, also after being
// detached and attached again.
TEST_F(PolygonNodeTest, ConcaveOutlineFillsOnlyItsInside) {
    // Skips the test when no OpenGL renderer is available.
    QV_REQUIRE_OPENGL(hasRenderer());
    auto polygon = PolygonNode::create();
    polygon->setPolygonCorners(uShape());
    polygon->setColor(cg::Color::rgba(0, 1, 0));
    polygon->setMap(view);
    moveCamera(20, 0, 19.5f);
    for (int attach = 0; attach < 2; ++attach) {
        auto frame = snapshot();
        ASSERT_TRUE(frame);
        auto colourAt = [&](double east, double north) {
            // Projects a geographic point to screen coordinates and samples the snapshot there.
            return pixelAt(frame, projection()->screenCoordinateFor(offset(east, north)));
        };
        EXPECT_TRUE(pixelNear(colourAt(-10, 10), kGreenPixel));  // west arm
        EXPECT_TRUE(pixelNear(colourAt(10, 10), kGreenPixel));   // east arm
        EXPECT_TRUE(pixelNear(colourAt(0, -10), kGreenPixel));   // base
        // (0,5) and (0,13) lie inside the notch, east −5..5 and north −5..15, so they must stay
        // background white.
        EXPECT_TRUE(pixelNear(colourAt(0, 5), kWhitePixel));     // the notch
        EXPECT_TRUE(pixelNear(colourAt(0, 13), kWhitePixel));
        // Lies east of the outer edge at 15 m.
        EXPECT_TRUE(pixelNear(colourAt(20, 0), kWhitePixel));  // outside
        // Reattaching makes the second pass check the polygon after it has been rebuilt.
        polygon->setMap(nullptr);
        polygon->setMap(view);
    }
}

}  // namespace
