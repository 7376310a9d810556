/*
 * Tests how a LevelPlanNode turns two corner coordinates into a flat scn::Plane. After setMap
 * attaches it to a scene view, the plane's width and height are ground distances along the plan's
 * edges. These distances are scaled by map points per metre at zoom 22 for the corners' mid
 * latitude. The node's position is the corners' centre, measured from the camera projection's
 * initial map point with y flipped. On a detached plan, setters only store values, and the
 * geometry appears at the next setMap. The material stays clear until a picture is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/scn/Material.h"
#include "Platform/scn/Plane.h"
#include "QuorvelMapEngine/SceneKit/LevelPlanNode.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace level_plan_node_test {

namespace {

using std::numbers::pi;

// These corners span 0.001 degrees of latitude and 0.002 of longitude, so the centre the tests
// expect is (48.1375, 11.5760).
const Coordinate kSouthWest{48.1370, 11.5750};
const Coordinate kNorthEast{48.1380, 11.5770};

// Gives the zoom-22 scale in which plan sizes are expected. Callers pass the corners' mid
// latitude, e.g. 48.1375 for kSouthWest and kNorthEast.
double pointsPerMetreAt(double latitude) {
    return GeoUtils::mapPointsPerMeter(latitude, 22);
}

class LevelPlan : public testing::Test {
  protected:
    void SetUp() override {
        view = QuorvelMapEngineSceneView::create({0, 0, 400, 300});
        // A camera elsewhere, so the plan's position is measured from another origin.
        view->setCamera(QuorvelMapEngineCamera::create({48.1360, 11.5740}, 0, 0, 18), false);
    }

    // Casts the plan's geometry to the plane the tests read sizes and material from. Any other
    // geometry is recorded as a failure by EXPECT_NE.
    const scn::Plane& planeOf(const LevelPlanNode& plan) {
        auto plane = std::dynamic_pointer_cast<scn::Plane>(plan.geometry());
        EXPECT_NE(plane, nullptr);
        return *plane;
    }

    ZoomLimitsGuard limits;
    QuorvelMapEngineSceneViewPtr view;
};

TEST_F(LevelPlan, PlaneSpansTheCornersAndStandsOnTheirCentre) {
    auto plan = LevelPlanNode::create(kSouthWest, kNorthEast);
    plan->setMap(view);
    const scn::Plane& plane = planeOf(*plan);
    // 48.1375 is the midpoint of 48.1370 and 48.1380, the latitude whose scale the plane is
    // expected to use.
    double k = pointsPerMetreAt(48.1375);
    // Width along the northern edge, height along the western edge.
    EXPECT_NEAR(plane.width(),
                GeoUtils::distanceBetween({48.1380, 11.5770}, {48.1380, 11.5750}) * k, 1e-6);
    EXPECT_NEAR(plane.height(),
                GeoUtils::distanceBetween({48.1370, 11.5750}, {48.1380, 11.5750}) * k, 1e-6);

    // The scene's x is the map x offset from the projection origin. The scene's y is the negated
    // map y offset, because map y grows southwards while scene y grows upwards.
    WorldMapPoint centre = GeoUtils::convertCoordinateToMaxZoomMap({48.1375, 11.5760});
    WorldMapPoint origin = view->cameraProjection()->initialMapPoint();
    EXPECT_NEAR(plan->position().x(), centre.x - origin.x, 0.01);
    EXPECT_NEAR(plan->position().y(), -(centre.y - origin.y), 0.01);
    // The plan lies flat on the ground plane.
    EXPECT_EQ(plan->position().z(), 0.0f);
}

TEST_F(LevelPlan, SwappedCornersGiveThePositiveSizeAndEqualCornersNone) {
    auto plan = LevelPlanNode::create(kSouthWest, kNorthEast);
    plan->setMap(view);
    double width = planeOf(*plan).width();
    double height = planeOf(*plan).height();
    auto swapped = LevelPlanNode::create(kNorthEast, kSouthWest);
    swapped->setMap(view);
    // The edges measured are the other ones now, so the size differs a little.
    EXPECT_NEAR(planeOf(*swapped).width(), width, width * 1e-4);
    EXPECT_NEAR(planeOf(*swapped).height(), height, height * 1e-4);
    // Both orders have the same centre, so the positions match exactly.
    EXPECT_EQ(swapped->position(), plan->position());

    // Equal corners measure zero along both edges, giving a plane of zero size.
    auto point = LevelPlanNode::create(kSouthWest, kSouthWest);
    point->setMap(view);
    EXPECT_EQ(planeOf(*point).width(), 0.0);
    EXPECT_EQ(planeOf(*point).height(), 0.0);
}

TEST_F(LevelPlan, WithoutPictureThePlaneIsClear) {
    auto plan = LevelPlanNode::create(kSouthWest, kNorthEast);
    plan->setMap(view);
    const auto& diffuse = planeOf(*plan).firstMaterial()->diffuse();
    // Before any picture, the diffuse holds a colour, and that colour is clear.
    ASSERT_TRUE(std::holds_alternative<cg::Color>(diffuse));
    EXPECT_EQ(std::get<cg::Color>(diffuse), cg::Color::clear());

    // A 2 x 2 picture. Once set, the material shows that very image pointer and reads the depth
    // buffer.
    auto picture = gfx::Image::filled(2, 2, {1, 2, 3, 255});
    plan->setLevelPlanImage(picture);
    const auto& shown = planeOf(*plan).firstMaterial()->diffuse();
    ASSERT_TRUE(std::holds_alternative<gfx::ImagePtr>(shown));
    EXPECT_EQ(std::get<gfx::ImagePtr>(shown), picture);
    EXPECT_TRUE(planeOf(*plan).firstMaterial()->readsFromDepthBuffer());
}

TEST_F(LevelPlan, DetachedPlanStoresAndTheNextAttachRebuilds) {
    auto plan = LevelPlanNode::create(kSouthWest, kNorthEast);
    // Detached: the rotation and the new north-east corner are only stored, and no plane is built
    // yet.
    plan->setLevelPlanRotation(30);
    plan->setNorthEast({48.1390, 11.5770});
    EXPECT_EQ(plan->geometry(), nullptr);
    // Attaching applies both stored values. 30 degrees becomes about 0.5236 radians about z, and
    // the height runs from 48.1370 to 48.1390, scaled at their midpoint 48.1380.
    plan->setMap(view);
    EXPECT_NEAR(plan->eulerAngles().z(), 30 * pi / 180, 1e-6);
    EXPECT_NEAR(planeOf(*plan).height(),
                GeoUtils::distanceBetween({48.1370, 11.5750}, {48.1390, 11.5750}) *
                    pointsPerMetreAt(48.1380),
                1e-6);
    // Attached: each setter rebuilds at once.
    plan->setLevelPlanRotation(-45);
    EXPECT_NEAR(plan->eulerAngles().z(), -45 * pi / 180, 1e-6);
    // The new western edge runs from 48.1385 to 48.1390 at longitude 11.5765, scaled at mid
    // latitude 48.13875.
    plan->setSouthWest({48.1385, 11.5765});
    EXPECT_NEAR(planeOf(*plan).height(),
                GeoUtils::distanceBetween({48.1385, 11.5765}, {48.1390, 11.5765}) *
                    pointsPerMetreAt(48.13875),
                1e-6);
}

// The description lists the south-west corner first, then the north-east, each printed with its
// latitude and longitude.
TEST_F(LevelPlan, DescribesItsCorners) {
    auto plan = LevelPlanNode::create({48.5, 11.25}, {48.75, 11.5});
    EXPECT_EQ(plan->description(),
              "LevelPlan CLLocationCoordinate2D(latitude: 48.5, longitude: 11.25) "
              "CLLocationCoordinate2D(latitude: 48.75, longitude: 11.5)");
}

}  // namespace

}  // namespace level_plan_node_test
