// Speed of the camera tick, which runs five times a second for as long as the map is shown:
// one tick of a view on the engine with a position to follow, a compass heading to turn to
// and a device tilt, each with its position marker turned.
//  - BM_CameraTickAnimating: the heading changes before every tick, so every tick builds a
//    camera and starts an engine animation (the busiest tick).
//  - BM_CameraTickAtRest: nothing changed since the last tick: the tick compares and stops.
#include <benchmark/benchmark.h>

#include <memory>

#include "Platform/cm/MotionManager.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/Image.h"
#include "Platform/ui/Device.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

constexpr cl::LocationCoordinate2D kPlanSouthWest{47.4, 8.5};
constexpr cl::LocationCoordinate2D kPlanNorthEast{47.4005, 8.5012};
constexpr cl::LocationCoordinate2D kPosition{47.40025, 8.5006};

// The top layer with a position and a position marker, as the position layer will give them.
class PositionedView final : public QVLIndoorMapNavigationView {
  public:
    cl::LocationPtr lastCalculatedIndoorLocation() const override { return location; }
    QVLIndoorMapSDKMarkerWrapperPtr positionMarker() const override { return marker; }
    cl::LocationCoordinate2D cameraTargetForMapViewAutorotationOrViewingAngleAnimation() override {
        return location->coordinate();
    }

    cl::LocationPtr location =
        std::make_shared<cl::Location>(kPosition, 1.0, 3.0, -1.0, -1.0, -1.0, 0.0);
    QVLIndoorMapSDKMarkerWrapperPtr marker;
};

class PositionedWendmoor final : public QVLWendmoor {
  protected:
    std::shared_ptr<QVLIndoorMapNavigationView> makeInternalMapView() override {
        return ui::View::make<PositionedView>(
            cg::Rect{}, std::static_pointer_cast<QVLWendmoor>(shared_from_this()));
    }
};

// A view in a window on the engine, showing a plan, following the position with rotation
// and tilt on.
struct TickScene {
    TickScene() {
        dispatch::RunLoop::main().useVirtualClock(0);
        kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
        QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
        window = ui::Window::create({0, 0, 1024, 768});
        wendmoor = ui::View::make<PositionedWendmoor>(cg::Rect{0, 0, 1024, 768});
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        view = std::dynamic_pointer_cast<PositionedView>(wendmoor->mapView());

        auto model = QVLWendmoorLevelPlanChangeImageModel::create();
        model->setLevelNumber(1);
        model->setSouthWestLevelPlanCoordinate(kPlanSouthWest);
        model->setNorthEastLevelPlanCoordinate(kPlanNorthEast);
        model->setLevelPlanImage(gfx::Image::filled(64, 64, {200, 180, 120, 255}));
        wendmoor->setLevelPlanWithLevelPlanChangeModel(model, nullptr);
        dispatch::RunLoop::main().runFor(2.0);

        view->marker = QVLIndoorMapSDKWrapperHelper::createMarker();
        view->marker->setPosition(kPosition);
        view->marker->setMapView(view->mapViewWrapper());
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
        wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
        wendmoor->setMapRotationSource(QVLMapRotationSourceCompass);
        view->mapDirectionHandler()->setCompassDirection(90.0);
        view->setEnableMapRotation(true);
        ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
        cm::MotionManager::setGravity({0.0, -0.5, -0.866});
        dispatch::RunLoop::main().runFor(2.0);
        handler = view->cameraUpdateHandler();
    }

    ~TickScene() {
        wendmoor->removeFromSuperview();
        handler.reset();
        view.reset();
        wendmoor.reset();
        window.reset();
        cm::MotionManager::resetToDefaults();
        dispatch::RunLoop::main().reset();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PositionedWendmoor> wendmoor;
    std::shared_ptr<PositionedView> view;
    std::shared_ptr<QVLIndoorMapCoreCameraUpdateHandler> handler;
};

void BM_CameraTickAnimating(benchmark::State& state) {
    TickScene scene;
    if (!scene.handler || !scene.handler->canUpdateMapViewCamera()) {
        state.SkipWithError("the tick may not move the camera");
        return;
    }
    const auto& directions = scene.view->mapDirectionHandler();
    double heading = 90.0;
    for (auto _ : state) {
        heading = heading == 90.0 ? 100.0 : 90.0;
        directions->setCompassDirection(heading);
        scene.handler->updateMapViewCamera();
    }
}
BENCHMARK(BM_CameraTickAnimating)->Unit(benchmark::kMicrosecond);

void BM_CameraTickAtRest(benchmark::State& state) {
    TickScene scene;
    if (!scene.handler || !scene.handler->canUpdateMapViewCamera()) {
        state.SkipWithError("the tick may not move the camera");
        return;
    }
    scene.handler->updateMapViewCamera();  // the camera now has what the tick asks for
    for (auto _ : state) {
        scene.handler->updateMapViewCamera();
    }
}
BENCHMARK(BM_CameraTickAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
