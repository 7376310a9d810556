/*
 * Each test runs once for every backend id it is parameterised with. SetUp selects that backend,
 * resets the shared controller to immediate delivery, loads the sample venue, builds the window
 * and QVLWendmoor with the recording host, switches to position display, loads level 0 and runs
 * the main loop for a second. TearDown detaches and releases the view objects, drains the main
 * loop again, then resets the controller, so work still pending cannot spill into the next test.
 * The helpers pull route overlays out of the current-navigation-routes set and sort them into
 * lines and markers by their dynamic type.
 */
#pragma once

// The public view in a window over the sample building, level 0 shown, display state 1, on
// the backend the fixture is parameterised with (coretest::kCoreViewBackends); a host
// delegate that records the navigation messages in order; scripted route steps and
// directions for the route display.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/NavigationTask.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolylineWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/BackendSelection.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"
#include "QuorvelWendmoor/support/PositioningFixture.h"

namespace navigationtest {

using positiontest::buildingCoordinate;
using positiontest::positionAt;

// Records the navigation messages in the order they arrive, and whether each arrived on the
// main thread.
class RecordingNavigationHost : public QVLWendmoorDelegate {
  public:
    // Each respondsTo answers true, so the host declares that it handles all three navigation
    // messages.
    bool respondsToCalculatedNavigationPath() const override { return true; }
    void calculatedNavigationPath() override { record("calculatedNavigationPath"); }
    bool respondsToHasApproachedNavigationTarget() const override { return true; }
    void hasApproachedNavigationTarget() override { record("hasApproachedNavigationTarget"); }
    bool respondsToHasEndedNavigationMode() const override { return true; }
    void hasEndedNavigationMode() override { record("hasEndedNavigationMode"); }

    // messages keeps every message in arrival order, while offMainThread gets a copy only of those
    // that arrived elsewhere; an empty offMainThread means all of them came on the main thread.
    void record(const std::string& message) {
        messages.push_back(message);
        if (!dispatch::RunLoop::main().isMainThread()) {
            offMainThread.push_back(message);
        }
    }
    std::vector<std::string> messages;
    std::vector<std::string> offMainThread;
};

// A route step the test writes down.
class ScriptedRouteStep : public TWSDKNavigationRouteStep {
  public:
    // Apart from its start, a step defaults to a walk of 5 metres at heading 90 with a time factor
    // of 1.
    ScriptedRouteStep(cl::Location start, std::string neighbourType = "walk", double distance = 5.0,
                      double heading = 90.0, double timeFactor = 1.0)
        : start_(start),
          neighbourType_(std::move(neighbourType)),
          distance_(distance),
          heading_(heading),
          timeFactor_(timeFactor) {}
    cl::Location routeStepStartLocation() const override { return start_; }
    double realDistanceToNextStepLocation() const override { return distance_; }
    double timeDelayMultiplicator() const override { return timeFactor_; }
    double heading() const override { return heading_; }
    std::string neighbourType() const override { return neighbourType_; }

  private:
    cl::Location start_;
    std::string neighbourType_;
    double distance_;
    double heading_;
    double timeFactor_;
};

// A direction the test writes down: code, the turn's waypoint and the arrow's place.
class ScriptedDirections : public TWSDKNavigationTurnByTurnDirectionsModel {
  public:
    ScriptedDirections(std::int64_t code, cl::Location waypoint, cl::Location arrow,
                       double arrowHeading = 45.0)
        : code_(code), waypoint_(waypoint), arrow_(arrow), arrowHeading_(arrowHeading) {}
    int64_t turnByTurnRouteDirection() const override { return code_; }
    // Every direction reports 10 metres to the next turn, whatever its waypoint.
    double distanceUntilForNextTurnDirection() const override { return 10.0; }
    int64_t levelNumberForNextDirection() const override {
        // The level is the waypoint's altitude, truncated: an altitude of 1.0 gives level 1.
        // buildingLocation stores the level in exactly that slot.
        return static_cast<int64_t>(waypoint_.altitude());
    }
    std::string neighbourType() const override { return "walk"; }
    cl::Location directionsArrowDisplayLocation() const override { return arrow_; }
    double headingForDirectionsArrow() const override { return arrowHeading_; }
    cl::Location waypointInRouteForNextTurnDirection() const override { return waypoint_; }

  private:
    std::int64_t code_;
    cl::Location waypoint_;
    cl::Location arrow_;
    double arrowHeading_;
};

// x metres east, y metres north of the building's south-west corner, on a level.
inline cl::Location buildingLocation(double x, double y, double level) {
    // The level argument fills the altitude slot, which is where ScriptedDirections reads it back
    // as a level number.
    return cl::Location(buildingCoordinate(x, y), level, 1.0, 1.0, -1.0, -1.0, 0.0);
}

// Only the place and the neighbour type can be chosen here; distance, heading and time factor keep
// ScriptedRouteStep's defaults.
inline TWSDKNavigationRouteStepPtr stepAt(double x, double y, double level,
                                          std::string neighbourType = "walk") {
    return std::make_shared<ScriptedRouteStep>(buildingLocation(x, y, level),
                                               std::move(neighbourType));
}

class NavigationFixture : public testing::TestWithParam<std::int64_t> {
  protected:
    // The backend is chosen before anything is built, and the controller is reset with immediate
    // delivery before the venue loads. A failing ASSERT here returns from SetUp only, and gtest
    // then skips the test body.
    void SetUp() override {
        selection.emplace(GetParam());
        controller()->reset();
        controller()->behaviour().setDeliveryModeForAll(tarnwick::DeliveryMode::Immediate);
        const auto loaded = controller()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        ASSERT_TRUE(loaded) << loaded.error;
        window = ui::Window::create({0, 0, 320, 480});
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        // The host is owned by the fixture as well, so a test can read what it recorded after the
        // view is gone.
        wendmoor->setQuorvelMapViewDelegate(host);
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        view = wendmoor->mapView();
        ASSERT_TRUE(view);
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
        // Level 0 is loaded with fit-to-bounds, and settle then gives the main loop one second to
        // carry out what the load scheduled.
        ASSERT_TRUE(view->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds, {}));
        settle();
    }

    // Tear-down runs in a fixed order: detach from the window, release view, wendmoor and window,
    // run the main loop for a second so deferred work finishes, and only then reset the
    // controller.
    void TearDown() override {
        if (wendmoor) {
            wendmoor->removeFromSuperview();
        }
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().runFor(1.0);
        controller()->reset();
    }

    static void settle() { dispatch::RunLoop::main().runFor(1.0); }

    static std::shared_ptr<tarnwick::Controller> controller() {
        return tarnwick::Controller::shared();
    }

    // The sample building's venue locations on a level that have typed points.
    static std::vector<TWGenericModelSQLitePtr> venueLocationsOnLevel(std::int64_t level) {
        // Keeps the store's order and drops any venue location that is on another level or has no
        // typed points.
        const auto modelClass = TWGenericModelSQLite::publishedClass();
        std::vector<TWGenericModelSQLitePtr> found;
        for (const auto& model :
             TWSDKModelStore::modelsForType(modelClass->modelTypeVenueLocation(), nullptr,
                                            controller()->currentRootScopeId())) {
            if (model->venueLocationLevelNumber() == level &&
                !model->venueLocationTypedGeoPoints().empty()) {
                found.push_back(model);
            }
        }
        return found;
    }

    std::shared_ptr<tarnwick::NavigationTask> platformTask() const {
        // Null when there is no active task or when the task is not the platform's NavigationTask.
        return std::dynamic_pointer_cast<tarnwick::NavigationTask>(view->activeNavigationTask());
    }

    // The route lines on the map, in the order they were added.
    std::vector<QVLIndoorMapSDKPolylineWrapperPtr> routeLines() const {
        return routeLinesOf(*view);
    }

    // Static so that it can read any navigation view, not only the fixture's; overlays in the set
    // that are not polylines are skipped.
    static std::vector<QVLIndoorMapSDKPolylineWrapperPtr> routeLinesOf(
        const QVLIndoorMapNavigationView& navigationView) {
        std::vector<QVLIndoorMapSDKPolylineWrapperPtr> lines;
        for (const auto& overlay : navigationView.overlaysInSet(kQVLCurrentNavigationRoutesSet)) {
            if (auto line = std::dynamic_pointer_cast<QVLIndoorMapSDKPolylineWrapper>(overlay)) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Reads the same set as routeLines, so an overlay that is neither a polyline nor a marker
    // turns up in neither list.
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> routeMarkers() const {
        std::vector<QVLIndoorMapSDKMarkerWrapperPtr> markers;
        for (const auto& overlay : view->overlaysInSet(kQVLCurrentNavigationRoutesSet)) {
            if (auto marker = std::dynamic_pointer_cast<QVLIndoorMapSDKMarkerWrapper>(overlay)) {
                markers.push_back(marker);
            }
        }
        return markers;
    }

    // Members are destroyed in reverse order, so selection is released before backend is.
    BackendChoiceGuard backend;
    std::optional<coretest::ScopedBackendSelection> selection;
    // A new host is made for each test, so messages never carry over from one test to the next.
    std::shared_ptr<RecordingNavigationHost> host = std::make_shared<RecordingNavigationHost>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapNavigationView> view;
};

}  // namespace navigationtest
