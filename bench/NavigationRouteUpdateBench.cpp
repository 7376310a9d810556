// Speed of one route update while navigating on the sample building, from level 0 to a venue
// on level 2, on the engine, with the banner and the summary bar allowed:
//  - BM_NavigationRouteResultToDrawnRoute: a result of the route task handled: route lines
//    and level-change markers of the displayed level drawn anew, banners and summary bar
//    updated (the route itself comes ready from the task).
//  - BM_NavigationPositionToDrawnRoute: a new position, its route calculated by the outside
//    platform (delivered inside the call) and then handled as above.
#include <benchmark/benchmark.h>

#include <memory>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

// Turns metres east and north of the building's corner at (47.4, 8.5) into a location on the given
// level, stamped with the main run loop's wall clock.
cl::LocationPtr sampleBuildingPosition(double x, double y, double level) {
    const auto coordinate = tarnwick::LocalFrame({47.4, 8.5}).toCoordinate({x, y});
    return std::make_shared<const cl::Location>(coordinate, level, 3.0, -1.0, -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

// Builds the whole navigating state in its constructor. If the venue file fails to load, the
// constructor returns early, view stays null and navigating() reports false.
struct NavigationScene {
    NavigationScene() {
        // Switches the run loop to a virtual clock starting at 0 before anything is scheduled on
        // it.
        dispatch::RunLoop::main().useVirtualClock(0);
        // The engine is chosen and the helper's implementation class is reset before any view is
        // created.
        kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
        QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
        controller = tarnwick::Controller::shared();
        controller->reset();
        // With immediate delivery, the outside platform's results come back inside the calls that
        // ask for them, so route results arrive without extra run-loop turns.
        controller->behaviour().setDeliveryModeForAll(tarnwick::DeliveryMode::Immediate);
        if (!controller->loadVenueFile(tarnwick::sampleBuildingVenueFile())) {
            return;
        }
        window = ui::Window::create({0, 0, 1024, 768});
        wendmoor = QVLWendmoor::create({0, 0, 1024, 768});
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        wendmoor->setDisplayTurnByTurnDisplay(true);
        wendmoor->setDisplayNavigationDisplay(true);
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
        view = wendmoor->mapView();
        view->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds, {});
        // Gives the level load one second of run-loop time before a target is chosen.
        dispatch::RunLoop::main().runFor(1.0);

        // Picks the first venue location on level 2 that has typed geo points. If none exists, no
        // target is set and the benchmarks skip.
        const auto modelClass = TWGenericModelSQLite::publishedClass();
        for (const auto& location : TWSDKModelStore::modelsForType(
                 modelClass->modelTypeVenueLocation(), nullptr, controller->currentRootScopeId())) {
            if (location->venueLocationLevelNumber() == 2 &&
                !location->venueLocationTypedGeoPoints().empty()) {
                wendmoor->setNavigationTargetVenueLocation(location);
                break;
            }
        }
        // A position on level 0, with a target already set, is what starts the route task. The
        // second runFor lets it finish.
        wendmoor->publishPositionUpdate(sampleBuildingPosition(10, 30, 0));
        dispatch::RunLoop::main().runFor(1.0);
    }

    // Tears down in order: detach from the window, drop the view, the public view and the window,
    // then reset the run loop and the shared controller. This leaves nothing behind for the next
    // benchmark.
    ~NavigationScene() {
        if (wendmoor) {
            wendmoor->removeFromSuperview();
        }
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().reset();
        if (controller) {
            controller->reset();
        }
    }

    // True only with a view, an active navigation task and a last calculated route that is not
    // empty.
    bool navigating() const {
        return view && view->activeNavigationTask() && view->lastCalculatedNavigationRoute() &&
               !view->lastCalculatedNavigationRoute()->empty();
    }

    std::shared_ptr<tarnwick::Controller> controller;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapNavigationView> view;
};

void BM_NavigationRouteResultToDrawnRoute(benchmark::State& state) {
    NavigationScene scene;
    if (!scene.navigating()) {
        state.SkipWithError("no route on the sample building");
        return;
    }
    // Copied once, so every iteration handles the same route.
    const auto route = *scene.view->lastCalculatedNavigationRoute();
    for (auto _ : state) {
        scene.view->calculatedNavigationRouteHasApproachedNavigationTarget(route, false);
    }
    state.counters["routeSteps"] = static_cast<double>(route.size());
}
BENCHMARK(BM_NavigationRouteResultToDrawnRoute)->Unit(benchmark::kMicrosecond);

void BM_NavigationPositionToDrawnRoute(benchmark::State& state) {
    NavigationScene scene;
    if (!scene.navigating()) {
        state.SkipWithError("no route on the sample building");
        return;
    }
    // Two positions 2 m apart, used in turn, so consecutive calls never see the same position
    // twice in a row.
    const auto west = sampleBuildingPosition(10, 30, 0);
    const auto east = sampleBuildingPosition(12, 30, 0);
    bool atWest = true;
    for (auto _ : state) {
        scene.view->calculateNavigationPathsForIndoorLocationIfNecessary(atWest ? east : west);
        atWest = !atWest;
    }
}
BENCHMARK(BM_NavigationPositionToDrawnRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
