/*
 * Draws a LevelPlanNode showing a four-coloured picture in a 160 x 120 window. It then samples the
 * snapshot where the camera projection places chosen points of the plan, under several camera
 * rotations and tilts. A second fixture checks engine-wide drawing: z-index order of flat squares,
 * the view appearing with its first frame, the background colour, and frame counting. Frame
 * counting checks that a still map draws nothing while a glide at constant zoom draws and keeps
 * its zoom. Each fixture checks hasRenderer through QV_REQUIRE_OPENGL before drawing. Each test
 * advances the main run loop for a fixed time before reading a snapshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Plane.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/SceneKit/LevelPlanNode.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "support/RequireOpenGl.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace level_plan_render_test {

namespace {

// View size in points; colourAt flags any probe that projects outside these bounds.
constexpr double kWidth = 160;
constexpr double kHeight = 120;
// The plan spans 0.0006 degrees of latitude and 0.001 of longitude, small enough to lie on screen
// at zoom 18.6 around the camera target.
const Coordinate kSouthWest{48.13700, 11.57500};
const Coordinate kNorthEast{48.13760, 11.57600};

// Every pair among these colours, white included, differs in some channel by far more than the 12
// that near() allows. So a probe cannot take one quarter for another, or a quarter for the white
// expected outside the plan.
const gfx::Rgba8 kNorthWest{220, 30, 30, 255};
const gfx::Rgba8 kNorthEastColour{30, 200, 30, 255};
const gfx::Rgba8 kSouthWestColour{30, 30, 220, 255};
const gfx::Rgba8 kSouthEast{230, 200, 20, 255};
const gfx::Rgba8 kWhite{255, 255, 255, 255};

// A plan picture in four coloured quarters, north at the top.
gfx::ImagePtr quarteredPicture() {
    // The 64 x 64 picture is split into 32 x 32 quarters.
    constexpr int size = 64;
    std::vector<gfx::Rgba8> pixels(size * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows 0 to 31 are the top of the picture, which the plan should show at its northern
            // side.
            bool north = y < size / 2;
            bool west = x < size / 2;
            // Pixels are stored row by row, so (x, y) lives at index y * 64 + x.
            pixels[y * size + x] = north ? (west ? kNorthWest : kNorthEastColour)
                                         : (west ? kSouthWestColour : kSouthEast);
        }
    }
    return gfx::Image::create(size, size, std::move(pixels));
}

// Alpha is ignored; each colour channel may differ by up to 12 to allow for filtering and
// blending.
bool near(gfx::Rgba8 a, gfx::Rgba8 b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

std::string text(gfx::Rgba8 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A point of the plan given as fractions from its south-west corner (east, north).
Coordinate planPoint(double east, double north) {
    // For example, (0.25, 0.75) gives latitude 48.13700 + 0.75 * 0.0006 = 48.13745 and longitude
    // 11.57500 + 0.25 * 0.001 = 11.57525. Fractions below 0 or above 1 give points outside the
    // plan.
    return {kSouthWest.lat + north * (kNorthEast.lat - kSouthWest.lat),
            kSouthWest.lon + east * (kNorthEast.lon - kSouthWest.lon)};
}

struct CameraCase {
    double rotation;  // public, degrees
    double tilt;      // degrees
};

class LevelPlanRendering : public testing::TestWithParam<CameraCase> {
  protected:
    // The view must be in a window before the renderer check. The plan is attached, the camera is
    // placed without animation, and then 0.05 s of the main loop draws the frame that is
    // snapshotted.
    void SetUp() override {
        window = ui::Window::create({0, 0, kWidth, kHeight});
        view = QuorvelMapEngineSceneView::create({0, 0, kWidth, kHeight});
        window->addSubview(view);
        QV_REQUIRE_OPENGL(view->sceneView()->hasRenderer());
        plan = LevelPlanNode::create(kSouthWest, kNorthEast);
        plan->setLevelPlanImage(quarteredPicture());
        plan->setMap(view);
        view->setCamera(QuorvelMapEngineCamera::create({48.1373, 11.5755}, GetParam().rotation,
                                                       GetParam().tilt, 18.6f),
                        false);
        dispatch::RunLoop::main().runFor(0.05);
        frame = view->sceneView()->host()->snapshot();
    }

    gfx::Rgba8 colourAt(Coordinate c) const {
        // Projects the coordinate into view points. The result is then multiplied by the
        // snapshot's scale to find the pixel, truncated towards zero.
        cg::Point p = view->projection()->screenCoordinateFor(c.locationCoordinate());
        EXPECT_TRUE(p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight)
            << "probe off screen at " << p.x << ", " << p.y;
        return frame->pixelAt(static_cast<int>(p.x * frame->scale()),
                              static_cast<int>(p.y * frame->scale()));
    }

    ZoomLimitsGuard limits;
    ui::WindowPtr window;
    QuorvelMapEngineSceneViewPtr view;
    std::shared_ptr<LevelPlanNode> plan;
    gfx::ImagePtr frame;
};

TEST_P(LevelPlanRendering, PlanLiesWhereTheProjectionPutsItsCorners) {
    ASSERT_NE(frame, nullptr);
    struct Probe {
        const char* where;
        double east;
        double north;
        gfx::Rgba8 expected;
    };
    // Quarter probes sit at the quarters' centres. Corner probes lie 4 % of a side inside and
    // outside each corner, so a shifted, mirrored or rotated plan shows a wrong colour at one of
    // them.
    const Probe probes[] = {
        {"north-west quarter", 0.25, 0.75, kNorthWest},
        {"north-east quarter", 0.75, 0.75, kNorthEastColour},
        {"south-west quarter", 0.25, 0.25, kSouthWestColour},
        {"south-east quarter", 0.75, 0.25, kSouthEast},
        {"inside the north-west corner", 0.04, 0.96, kNorthWest},
        {"inside the north-east corner", 0.96, 0.96, kNorthEastColour},
        {"inside the south-west corner", 0.04, 0.04, kSouthWestColour},
        {"inside the south-east corner", 0.96, 0.04, kSouthEast},
        {"outside the north-west corner", -0.04, 1.04, kWhite},
        {"outside the north-east corner", 1.04, 1.04, kWhite},
        {"outside the south-west corner", -0.04, -0.04, kWhite},
        {"outside the south-east corner", 1.04, -0.04, kWhite},
        {"west of the plan", -0.3, 0.5, kWhite},
        {"south of the plan", 0.5, -0.3, kWhite},
    };
    for (const Probe& probe : probes) {
        gfx::Rgba8 seen = colourAt(planPoint(probe.east, probe.north));
        EXPECT_TRUE(near(seen, probe.expected))
            << probe.where << ": saw " << text(seen) << ", expected " << text(probe.expected);
    }
}

// Four cameras: north up flat, north up tilted 45, rotated 30 and tilted 45, and rotated -120 with
// a tilt of 20.
INSTANTIATE_TEST_SUITE_P(NorthUpAndTilted, LevelPlanRendering,
                         testing::Values(CameraCase{0, 0}, CameraCase{0, 45}, CameraCase{30, 45},
                                         CameraCase{-120, 20}));

// Same window and view as above, but with nothing placed on the map.
class EngineRendering : public testing::Test {
  protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, kWidth, kHeight});
        view = QuorvelMapEngineSceneView::create({0, 0, kWidth, kHeight});
        window->addSubview(view);
        QV_REQUIRE_OPENGL(view->sceneView()->hasRenderer());
    }

    // A flat square element of one colour that does not read depth.
    GeoNodePtr squareElement(cg::Color colour, std::int64_t zIndex) {
        // Depth reading is turned off, so where two such squares overlap, the drawing order alone
        // decides which one is seen.
        auto element = GeoNode::create();
        auto plane = scn::Plane::create(400, 400);
        auto material = scn::Material::create(colour);
        material->setReadsFromDepthBuffer(false);
        plane->setMaterials({material});
        element->setGeometry(plane);
        element->setZIndex(zIndex);
        element->setMap(view);
        return element;
    }

    gfx::Rgba8 centrePixel() {
        auto frame = view->sceneView()->host()->snapshot();
        // The centre pixel of a fresh snapshot of the view.
        return frame->pixelAt(frame->pixelWidth() / 2, frame->pixelHeight() / 2);
    }

    ZoomLimitsGuard limits;
    ui::WindowPtr window;
    QuorvelMapEngineSceneViewPtr view;
};

TEST_F(EngineRendering, HigherZIndexIsDrawnOnTop) {
    // Red gets z-index 30 and is added first; blue gets 26. Red is expected at the centre, so
    // order follows the z-index and not the order of creation.
    auto red = squareElement(cg::Color::rgba(1, 0, 0), 30);
    auto blue = squareElement(cg::Color::rgba(0, 0, 1), 26);  // added later, lower
    dispatch::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(near(centrePixel(), {255, 0, 0, 255})) << text(centrePixel());
    // Raising blue to 31, above red's 30, must bring it to the front once the next frame is drawn.
    blue->setZIndex(31);
    dispatch::RunLoop::main().runFor(0.05);  // applied by the next frame's walk
    EXPECT_TRUE(near(centrePixel(), {0, 0, 255, 255})) << text(centrePixel());
}

TEST_F(EngineRendering, SceneViewAppearsWithItsFirstFrame) {
    // Before any frame is drawn, the scene view is fully transparent and has not yet rendered.
    EXPECT_EQ(view->sceneView()->alpha(), 0.0);
    EXPECT_FALSE(view->renderedFirstTime());
    dispatch::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(view->renderedFirstTime());
    EXPECT_EQ(view->sceneView()->alpha(), 1.0);
}

TEST_F(EngineRendering, BackgroundColourFillsTheEmptyMap) {
    // A green of 0.5 is expected to read back as 128, within near()'s tolerance.
    view->setBackgroundColor(cg::Color::rgba(0, 0.5, 0));
    view->setCamera(QuorvelMapEngineCamera::create({48.1373, 11.5755}, 0, 0, 18), false);
    dispatch::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(near(centrePixel(), {0, 128, 0, 255})) << text(centrePixel());
    // The window's rendering shows the same frame.
    view->sceneView()->layer();
    // The window's own snapshot at scale 1, sampled at (80, 60), the centre of the 160 x 120
    // window.
    auto shot = window->snapshotImage(1);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(near(shot->pixelAt(80, 60), {0, 128, 0, 255})) << text(shot->pixelAt(80, 60));
}

TEST_F(EngineRendering, AStillMapIsNotDrawnAgainAndAMoveKeepingTheZoomKeepsItExactly) {
    auto plan = LevelPlanNode::create(kSouthWest, kNorthEast);
    plan->setLevelPlanImage(quarteredPicture());
    plan->setMap(view);
    const auto here = QuorvelMapEngineCamera::create({48.1373, 11.5755}, 0, 0, 18.6f);
    view->setCamera(here, false);
    const auto& host = view->sceneView()->host();
    // After half a second for the map to settle, two more seconds of a still map must add no drawn
    // frame.
    dispatch::RunLoop::main().runFor(0.5);
    const auto drawn = host->drawnFrameCount();
    dispatch::RunLoop::main().runFor(2.0);
    EXPECT_EQ(host->drawnFrameCount(), drawn);

    // The map glides to another target at the same zoom: every frame draws, and the
    // zoom that the elements scale by never strays from the camera's.
    const float zoom = view->cameraProjection()->internalMapZoom();
    view->setCamera(QuorvelMapEngineCamera::create({48.1374, 11.5756}, 0, 0, 18.6f), true);
    // Fifteen steps of one 60th of a second each. The exact float equality means the glide may
    // move the target but must not disturb the zoom.
    for (int i = 0; i < 15; ++i) {
        dispatch::RunLoop::main().runFor(1.0 / 60);
        EXPECT_EQ(view->cameraProjection()->internalMapZoom(), zoom) << "frame " << i;
    }
    dispatch::RunLoop::main().runFor(0.5);
    // Over those steps and the half second after, at least 12 new frames must have been drawn.
    EXPECT_GE(host->drawnFrameCount(), drawn + 12);

    // Gliding to where it already is changes nothing that shows.
    const auto moved = host->drawnFrameCount();
    // Gliding to the current camera must start nothing that draws a frame.
    view->setCamera(view->camera(), true);
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_EQ(host->drawnFrameCount(), moved);
}

}  // namespace

}  // namespace level_plan_render_test
