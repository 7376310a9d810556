#include <gtest/gtest.h>

#include <string>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/scn/Plane.h"
#include "Platform/scn/SceneView.h"
#include "ScnTestSupport.h"

using dispatch::RunLoop;
using scn::Node;
using scn::SceneView;
using scn::Vector3;

namespace {

bool isColour(gfx::Rgba8 p, int r, int g, int b, int a = 255) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b) && close(p.a, a);
}

// A 32 x 24 point scene view at 2 pixels a point, looking down at a red 2 x 2 plane.
class ScnSceneView : public ::testing::Test {
  protected:
    void SetUp() override {
        view = SceneView::create(cg::Rect(0, 0, 32, 24));
        view->setContentScale(2);
        view->setPointOfView(scn::testing::cameraLookingDown(10));
        plane = Node::create(scn::Plane::create(2, 2));
        plane->geometry()->firstMaterial()->setDiffuse(cg::Color::rgba(1, 0, 0));
        plane->setName("plane");
        view->scene()->rootNode()->addChildNode(plane);
    }

    std::shared_ptr<SceneView> view;
    std::shared_ptr<Node> plane;
};

}  // namespace

TEST_F(ScnSceneView, FollowsTheViewSizeAndRunsFramesWithoutSurface) {
    EXPECT_EQ(view->host()->size(), (cg::Size{32, 24}));
    view->setFrame(cg::Rect(5, 5, 64, 48));
    EXPECT_EQ(view->host()->size(), (cg::Size{64, 48}));

    int frames = 0;
    view->setUpdateCallback([&](double) { ++frames; });
    plane->runAction(scn::Action::moveTo(Vector3(1, 0, 0), 0.1));
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(plane->position().x(), 1);
    EXPECT_FALSE(view->hasRenderer());
    EXPECT_EQ(view->snapshot(), nullptr);

    // Hit tests in view points need no renderer either.
    auto hits = view->hitTest({32 + 4, 24});  // one unit right of the centre: the plane
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node, plane);
    EXPECT_TRUE(view->hitTest({2, 2}).empty());
    // The plane's centre, one unit right of the middle of the 64 x 48 point view.
    auto centre = view->projectPoint({1, 0, 0});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x(), 32 + 48 / scn::testing::visibleHeight(10), 1e-9);
    EXPECT_NEAR(centre->y(), 24, 1e-9);
    // The view tree's own hit test is still there.
    EXPECT_EQ(view->hitTest({3, 3}, nullptr), view);
}

TEST_F(ScnSceneView, RenderedFrameShowsInTheViewTree) {
    view->setBackgroundColor(cg::Color::rgba(0, 0, 1));
    // Without a surface the view shows its background.
    auto image = view->snapshotImage(1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(image->pixelAt(16, 12), 0, 0, 255));

    std::string error;
    ASSERT_TRUE(view->attachRenderer(&error)) << error;
    EXPECT_EQ(view->host()->renderer()->pixelWidth(), 64);
    // Before the first frame of the display link the scene is drawn on demand.
    image = view->snapshotImage(1);
    EXPECT_TRUE(isColour(image->pixelAt(16, 12), 255, 0, 0));
    EXPECT_TRUE(isColour(image->pixelAt(2, 2), 0, 0, 255));

    plane->setPosition(Vector3(-100, 0, 0));
    RunLoop::main().runFor(1.0 / 60);
    image = view->snapshotImage(2);
    EXPECT_EQ(image->pixelWidth(), 64);
    EXPECT_TRUE(isColour(image->pixelAt(32, 24), 0, 0, 255));  // the frame moved with it

    view->detachRenderer();
    EXPECT_TRUE(isColour(view->snapshotImage(1)->pixelAt(16, 12), 0, 0, 255));
}

TEST_F(ScnSceneView, WithoutBackgroundWhatLiesBehindShowsThrough) {
    auto parent = ui::View::create(cg::Rect(0, 0, 32, 24));
    parent->setBackgroundColor(cg::Color::rgba(0, 1, 0));
    parent->addSubview(view);
    std::string error;
    ASSERT_TRUE(view->attachRenderer(&error)) << error;
    RunLoop::main().runFor(1.0 / 60);
    auto image = parent->snapshotImage(1);
    EXPECT_TRUE(isColour(image->pixelAt(16, 12), 255, 0, 0));
    EXPECT_TRUE(isColour(image->pixelAt(2, 2), 0, 255, 0));
}

TEST_F(ScnSceneView, AFrameTheRendererLostIsDrawnAgainBeforeTheViewTreeShowsIt) {
    view->setBackgroundColor(cg::Color::rgba(0, 0, 1));
    std::string error;
    ASSERT_TRUE(view->attachRenderer(&error)) << error;
    RunLoop::main().runFor(1.0 / 60);
    // Resized away and back through the renderer the host hands out: the frame is gone
    // before the view tree has read it.
    const auto& renderer = view->host()->renderer();
    renderer->setPixelSize(8, 6);
    renderer->setPixelSize(64, 48);
    auto image = view->snapshotImage(1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(isColour(image->pixelAt(16, 12), 255, 0, 0));
    EXPECT_TRUE(isColour(image->pixelAt(2, 2), 0, 0, 255));
}
