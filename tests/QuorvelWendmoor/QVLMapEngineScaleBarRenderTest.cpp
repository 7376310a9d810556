// The scale bar on the engine against what the engine draws: the engine's picture of the
// map grows with the view's height, and the bar has to grow with it.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/BackendSelection.h"
#include "support/RequireOpenGl.h"

namespace engine_scale_bar_render_test {

// A plan about 100 m wide and 60 m high around its centre.
constexpr cl::LocationCoordinate2D kSouthWest{47.39998, 8.49994};
constexpr cl::LocationCoordinate2D kNorthEast{47.40052, 8.50126};
constexpr cl::LocationCoordinate2D kCentre{(kSouthWest.latitude + kNorthEast.latitude) / 2,
                                           (kSouthWest.longitude + kNorthEast.longitude) / 2};
constexpr double kWidth = 320;

struct ViewCase {
    double height;
    float zoom;  // about 250 points for the plan's width at this height
};

class EngineScaleBarRender : public testing::TestWithParam<ViewCase> {
  protected:
    void SetUp() override {
        const double height = GetParam().height;
        window = ui::Window::create({0, 0, kWidth, height});
        wendmoor = QVLWendmoor::create({0, 0, kWidth, height});
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        view = wendmoor->mapView();
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        if (wendmoor) {
            wendmoor->removeFromSuperview();
        }
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().runFor(1.0);
    }

    bool engineRenders() const {
        const auto adapter =
            std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(view->mapViewWrapper());
        const auto engine = std::dynamic_pointer_cast<QuorvelMapEngineSceneView>(
            adapter ? adapter->quorvelMapEngine() : nullptr);
        return engine && engine->sceneView()->hasRenderer();
    }

    BackendChoiceGuard backend;
    coretest::ScopedBackendSelection selection{QVLUsedMapEngineQuorvelMapEngine};
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapCoreView> view;
};

TEST_P(EngineScaleBarRender, MetresOfBarSpanAsManyPixelsAsMetresOfPlan) {
    wendmoor->setDisplayMapDistanceScale(true);
    view->mapViewWrapper()->setBackgroundLayerColor("ffffff");  // carried to the plan's map
    auto plan = QVLWendmoorLevelPlanChangeImageModel::create();
    plan->setSouthWestLevelPlanCoordinate(kSouthWest);
    plan->setNorthEastLevelPlanCoordinate(kNorthEast);
    plan->setLevelPlanImage(gfx::Image::filled(8, 8, {0, 0, 0, 255}));
    plan->setInitialMapViewCameraTargetCoordinate(kCentre);
    plan->setInitialMapViewZoom(GetParam().zoom);
    wendmoor->setLevelPlanWithLevelPlanChangeModel(plan, nullptr);
    QV_REQUIRE_OPENGL(engineRenders());
    dispatch::RunLoop::main().runFor(1.0);  // the fade, then the camera's rest

    // The bar drawn at rest, for `metres` of map.
    const auto scale = QVLIndoorMapCoreView::mapScaleForPointsPerMeter(
        view->mapViewWrapper()->pointsPerMeterAt(kCentre), true);
    ASSERT_TRUE(scale);
    EXPECT_DOUBLE_EQ(view->lastMapScaleScreenpointWidth(), scale->width);
    const double barPointsPerMetre = scale->width / scale->metres;

    // The plan across the middle row: its covered share of each pixel, against the
    // background at the row's left end.
    const auto picture = window->snapshotImage(1.0);
    ASSERT_TRUE(picture);
    const int row = static_cast<int>(GetParam().height / 2);
    const double background = picture->pixelAt(1, row).r;
    ASSERT_GT(background, 200);
    double planPixels = 0;
    for (int x = 0; x < static_cast<int>(kWidth); ++x) {
        const double covered = (background - picture->pixelAt(x, row).r) / background;
        planPixels += std::clamp(covered, 0.0, 1.0);
    }
    const double planMetres = QVLWendmoorGeometry::distanceBetween(
        {kCentre.latitude, kSouthWest.longitude}, {kCentre.latitude, kNorthEast.longitude});
    const double planPointsPerMetre = planPixels / planMetres;
    EXPECT_GT(planPixels, 200);
    // 100 m of bar and 100 m of plan within 1 %.
    EXPECT_NEAR(barPointsPerMetre * 100, planPointsPerMetre * 100, planPointsPerMetre);
}

INSTANTIATE_TEST_SUITE_P(ViewHeights, EngineScaleBarRender,
                         testing::Values(ViewCase{480, 18.3f}, ViewCase{768, 17.6f}),
                         [](const testing::TestParamInfo<ViewCase>& info) {
                             return "Height" + std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace engine_scale_bar_render_test
