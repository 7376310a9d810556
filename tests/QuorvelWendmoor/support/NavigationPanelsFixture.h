/*
 * Builds a gtest fixture, parameterised by backend, that puts the public view in a window over the
 * sample building and swaps the route task class for a scripted one through ScopedClassOverride,
 * so the view's turn-by-turn banners and bottom bar can be driven without the outside platform.
 * SetUp picks the backend, resets the outside controller to immediate delivery, loads the sample
 * building, shows level 0 in position state and fetches both banners and the bar. A test then
 * calls startNavigation, which sets a target and takes the task the view made through taskClass,
 * puts its directions on it, and calls deliver to run the view's completion handler and let slides
 * finish. startNavigation must come before deliver, since deliver needs the task it returns.
 */
#pragma once

// The public view in a window over the sample building with a scripted route task in place
// of the outside platform's: a test says which turn-by-turn directions the task has and
// delivers route results itself, so every banner and bar text is known in advance. The
// backend is the fixture's parameter (kCoreViewBackends).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationBottomView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationTopView.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/BackendSelection.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace panelstest {

// One direction as the route task reports it.
class ScriptedDirection final : public TWSDKNavigationTurnByTurnDirectionsModel {
  public:
    // The neighbour type defaults to "stairs", and direction() never passes one, so every
    // direction made there reports "stairs".
    ScriptedDirection(std::int64_t code, double distance, std::int64_t level = 0,
                      std::string neighbour = "stairs")
        : code_(code), distance_(distance), level_(level), neighbour_(std::move(neighbour)) {}
    int64_t turnByTurnRouteDirection() const override { return code_; }
    double distanceUntilForNextTurnDirection() const override { return distance_; }
    int64_t levelNumberForNextDirection() const override { return level_; }
    std::string neighbourType() const override { return neighbour_; }
    // The arrow's location, its heading and the waypoint are fixed at default values; only code,
    // distance, level and neighbour are scripted.
    cl::Location directionsArrowDisplayLocation() const override { return {}; }
    double headingForDirectionsArrow() const override { return 0; }
    cl::Location waypointInRouteForNextTurnDirection() const override { return {}; }

  private:
    std::int64_t code_;
    double distance_;
    std::int64_t level_;
    std::string neighbour_;
};

// For example, the default direction(2, 23.6) used by startNavigation reports code 2, 23.6 m to
// the turn and level 0.
inline TWSDKNavigationTurnByTurnDirectionsModelPtr direction(std::int64_t code, double distance,
                                                             std::int64_t level = 0) {
    return std::make_shared<ScriptedDirection>(code, distance, level);
}

// The sample building's south-west corner; x metres east, y metres north of it.
inline cl::LocationCoordinate2D buildingPoint(double x, double y) {
    // Uses the same frame origin as buildingCoordinate in PositioningFixture, so points made with
    // either helper coincide.
    return tarnwick::LocalFrame({47.4, 8.5}).toCoordinate({x, y});
}

// A location on a level (altitude = level number).
inline cl::Location levelLocation(cl::LocationCoordinate2D coordinate, double level) {
    // Accuracy is 1.0, and the -1.0 slots include the one positionAt fills with a course; the
    // timestamp is the main run loop's current wall clock, so locations made at different moments
    // in a test carry different times.
    return cl::Location(coordinate, level, 1.0, -1.0, -1.0, -1.0,
                        dispatch::RunLoop::main().wallClockNow());
}

// Every step has heading 90 and neighbour type "walk"; only its start, length and time factor
// vary.
class ScriptedRouteStep final : public TWSDKNavigationRouteStep {
  public:
    ScriptedRouteStep(cl::Location start, double distance, double factor)
        : start_(start), distance_(distance), factor_(factor) {}
    cl::Location routeStepStartLocation() const override { return start_; }
    double realDistanceToNextStepLocation() const override { return distance_; }
    double timeDelayMultiplicator() const override { return factor_; }
    double heading() const override { return 90; }
    std::string neighbourType() const override { return "walk"; }

  private:
    cl::Location start_;
    double distance_;
    double factor_;
};

// A route on level 0 with steps of these lengths (metres) and time factors (1 by default).
inline std::vector<TWSDKNavigationRouteStepPtr> route(const std::vector<double>& distances,
                                                      const std::vector<double>& factors = {}) {
    std::vector<TWSDKNavigationRouteStepPtr> steps;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // Missing factors fall back to 1.0 and surplus ones are ignored: route({20, 10}, {2})
        // gives a 20 m step with factor 2 and a 10 m step with factor 1.
        const double factor = i < factors.size() ? factors[i] : 1.0;
        // Step i starts 5 m further east than the one before, at (10 + 5i, 10) on level 0, so
        // route({20, 10}) starts at x = 10 and x = 15; empty distances give an empty route.
        steps.push_back(std::make_shared<ScriptedRouteStep>(
            levelLocation(buildingPoint(10.0 + 5.0 * static_cast<double>(i), 10.0), 0.0),
            distances[i], factor));
    }
    return steps;
}

// The route task the view creates: directions as scripted, results when a test delivers.
class ScriptedNavigationTask final : public TWSDKNavigationTask,
                                     public std::enable_shared_from_this<ScriptedNavigationTask> {
  public:
    // The view's handler is only stored here; deliver is the one place it is called, so a test
    // that delivers before a handler is set gets no effect.
    void setCompletionHandler(CompletionHandler handler) override { handler_ = std::move(handler); }
    // The turn-by-turn flag, the user info and start updates are accepted and dropped, since
    // directions come only from the directions field.
    void setComputeTurnByTurnDirections(bool) override {}
    void setLookForBarrierFreeRoute(bool lookForBarrierFree) override {
        // Kept so a test can check which route kind the view asked for last.
        barrierFree = lookForBarrierFree;
    }
    void setUserInfo(TWGenericModelSQLitePtr) override {}
    void updateStartLocation(const cl::Location&, bool) override {}
    // Only counts runs; running produces no result, which arrives only through deliver.
    void runTask() override { ++runs; }
    TWSDKNavigationTurnByTurnDirectionsModelPtr lastCalculatedTurnByTurnDirections()
        const override {
        // The first scripted direction, or null when none are scripted.
        return directions.empty() ? nullptr : directions.front();
    }
    bool respondsToLastTurnByTurnDirectionsSet() const override { return offersDirectionSet; }
    std::optional<std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr>>
    lastTurnByTurnDirectionsSet() const override {
        // With the set switched off the task reports that it doesn't answer and returns nullopt,
        // leaving lastCalculatedTurnByTurnDirections as the only source of a direction.
        if (!offersDirectionSet) {
            return std::nullopt;
        }
        return directions;
    }

    // Hands a result to the view as the platform would, on the main thread.
    void deliver(const std::vector<TWSDKNavigationRouteStepPtr>& steps, bool approached = false) {
        if (handler_) {
            // shared_from_this needs the task owned by a shared_ptr, which
            // initWithPossibleTargetLocations ensures through make_shared; the last argument is
            // always null.
            handler_(shared_from_this(), steps, approached, nullptr);
        }
    }

    // Public so a test can change directions, the set switch and read barrierFree and runs between
    // deliveries.
    std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr> directions;
    bool offersDirectionSet = true;
    bool barrierFree = false;
    int runs = 0;

  private:
    CompletionHandler handler_;
};

class ScriptedNavigationTaskClass final : public TWSDKNavigationTask::ClassMethods {
  public:
    // Reports the same name the override is registered under in the fixture.
    std::string className() const override { return TWSDKNavigationTask::kClassName; }
    std::shared_ptr<TWSDKNavigationTask> initWithPossibleTargetLocations(
        const std::vector<cl::Location>&) override {
        // Target locations are ignored; each call replaces lastTask, so only the newest task stays
        // reachable through this object.
        lastTask = std::make_shared<ScriptedNavigationTask>();
        return lastTask;
    }
    std::vector<cl::Location> activeRoutingTaskTargetLocations() const override { return {}; }

    std::shared_ptr<ScriptedNavigationTask> lastTask;
};

// A host that hears the end of navigation and may answer texts of its own.
class PanelsHost : public QVLWendmoorDelegate {
  public:
    bool respondsToHasEndedNavigationMode() const override { return true; }
    void hasEndedNavigationMode() override { ++endedNavigations; }
    // Translations are offered only once a test has added texts.
    bool respondsToTranslateTurnByTurnString() const override { return !texts.empty(); }
    std::optional<std::string> translateTurnByTurnString(const std::string& key) override {
        // Linear search in insertion order, so with duplicate keys the first pair wins; an unknown
        // key gives nullopt.
        for (const auto& [k, v] : texts) {
            if (k == key) {
                return v;
            }
        }
        return std::nullopt;
    }

    int endedNavigations = 0;
    std::vector<std::pair<std::string, std::string>> texts;
};

class NavigationPanelsFixture : public testing::TestWithParam<std::int64_t> {
  protected:
    void SetUp() override {
        // Chosen before the view is created, so the view is built on the parameter's backend.
        selection.emplace(GetParam());
        controller()->reset();
        controller()->behaviour().setDeliveryModeForAll(tarnwick::DeliveryMode::Immediate);
        const auto loaded = controller()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        // A failed load ends SetUp here; TearDown still runs and copes with a null wendmoor.
        ASSERT_TRUE(loaded) << loaded.error;
        window = ui::Window::create({0, 0, 320, 480});
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        // The host is set before the view joins the window, so it hears everything from the first
        // layout on.
        wendmoor->setQuorvelMapViewDelegate(host);
        // Both displays are switched on so the banners and the bar are there to fetch below.
        wendmoor->setDisplayTurnByTurnDisplay(true);
        wendmoor->setDisplayNavigationDisplay(true);
        window->addSubview(wendmoor);
        // Layout runs before mapView is read, so the inner view exists and has its frame.
        window->layoutIfNeeded();
        view = wendmoor->mapView();
        ASSERT_TRUE(view);
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
        ASSERT_TRUE(view->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds, {}));
        // The level transition must end before the panels are fetched.
        settle();
        banner = view->turnByTurnTopView();
        nextBanner = view->nextTurnByTurnTopView();
        bar = view->navigationBottomView();
        ASSERT_TRUE(banner && nextBanner && bar);
    }

    // Removes the view from the window and drops every reference, then runs the loop for 1 s so
    // pending work ends before the controller is reset.
    void TearDown() override {
        if (wendmoor) {
            wendmoor->removeFromSuperview();
        }
        banner.reset();
        nextBanner.reset();
        bar.reset();
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().runFor(1.0);
        controller()->reset();
    }

    static std::shared_ptr<tarnwick::Controller> controller() {
        return tarnwick::Controller::shared();
    }
    // Lets level transitions and panel slides end.
    static void settle() { dispatch::RunLoop::main().runFor(1.0); }

    // Starts navigation to a point of level 0; the scripted task has these directions.
    std::shared_ptr<ScriptedNavigationTask> startNavigation(
        std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr> directions = {
            direction(2, 23.6)}) {
        // Target is (30, 10) on level 0; the view is expected to create its route task through
        // taskClass here.
        view->setNavigationTargets(
            {std::make_shared<const cl::Location>(levelLocation(buildingPoint(30, 10), 0.0))});
        // lastTask is whichever task was made last, which is one from an earlier call if this call
        // made none; it is null if no task was ever made, and then deliver's assertion fails.
        auto task = taskClass->lastTask;
        if (task) {
            task->directions = std::move(directions);
        }
        return task;
    }

    // Delivers one result and lets the slides end.
    void deliver(const std::shared_ptr<ScriptedNavigationTask>& task,
                 const std::vector<TWSDKNavigationRouteStepPtr>& steps = route({20, 10})) {
        // ASSERT_TRUE in a void helper returns from this helper only; the calling test goes on.
        ASSERT_TRUE(task);
        // The default route({20, 10}) gives two level-0 steps of 20 m and 10 m starting at x = 10
        // and x = 15.
        task->deliver(steps);
        settle();
    }

    // The map padding as the backend holds it: Google Maps keeps it, the engine ignores it.
    std::optional<cg::EdgeInsets> backendPadding() const {
        // Any backend that isn't the Google Maps wrapper, or a wrapper without its map view, gives
        // nullopt.
        const auto google =
            std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(view->mapViewWrapper());
        if (!google || !google->googleMapsMapView()) {
            return std::nullopt;
        }
        return google->googleMapsMapView()->padding();
    }

    // Members are built in declaration order and destroyed in reverse, so the guards outlive the
    // view and taskClass exists before taskOverride uses it.
    BackendChoiceGuard backendGuard;
    std::optional<coretest::ScopedBackendSelection> selection;
    AppearanceGlobalsGuard appearanceGuard;
    std::shared_ptr<ScriptedNavigationTaskClass> taskClass =
        std::make_shared<ScriptedNavigationTaskClass>();
    ScopedClassOverride taskOverride{TWSDKNavigationTask::kClassName, taskClass};
    std::shared_ptr<PanelsHost> host = std::make_shared<PanelsHost>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapNavigationView> view;
    std::shared_ptr<QVLWendmoorNavigationTopView> banner;
    std::shared_ptr<QVLWendmoorNavigationTopView> nextBanner;
    std::shared_ptr<QVLWendmoorNavigationBottomView> bar;
};

}  // namespace panelstest
