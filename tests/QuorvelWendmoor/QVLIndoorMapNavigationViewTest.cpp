// Navigation mode on the sample building: targets and venues, route runs after positions,
// beacon events and level changes, the three ways navigation ends, the target's marker and
// clustering, and results that arrive late, off the main thread or from a replaced task.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "Platform/ns/NotificationCenter.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomView.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickVenueWrapper.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelSwitcher.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationBottomView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationTopView.h"
#include "QuorvelWendmoor/support/NavigationFixture.h"
#include "QuorvelWendmoor/support/NavigationPanelsFixture.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"
#include "support/ThreadPoolHold.h"

namespace navigationtest {
namespace {

using tarnwick::DeliveryMode;
using Messages = std::vector<std::string>;

// Serves one group of markers for level 0.
class OneLevelMarkers : public QVLIndoorMapsMapMarkerDataSource {
  public:
    // Returns one group named "shops" for level 0 and no groups for any other level, so the
    // markers exist only on the level the tests show.
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) override {
        return level == 0 ? QVLIndoorMapMarkerGroups{{"shops", markers}}
                          : QVLIndoorMapMarkerGroups{};
    }
    // Filled in by each test before the data source is handed to the public view.
    std::vector<QVLIndoorMapsMarkerWrapperPtr> markers;
};

// Places a default marker on level 0 at building coordinates with its own clustering setting,
// which the clustering test checks is given back after navigation.
std::shared_ptr<QVLIndoorMapDefaultMarkerWrapper> markerAt(double x, double y, bool excluded) {
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setMarkerPosition(buildingCoordinate(x, y));
    marker->setMarkerLevelNumber(0);
    marker->setShouldBeExcludedFromClustering(excluded);
    return marker;
}

// Builds a target location from building coordinates and a level number.
cl::LocationPtr targetAt(double x, double y, std::int64_t level) {
    return QVLLudrinHelpers::location(buildingCoordinate(x, y), level);
}

class NavigationModeTest : public NavigationFixture {
  protected:
    // Targets set, then the user's first position on level 0 in the main corridor.
    void navigateFromCorridorTo(const std::vector<cl::LocationPtr>& targets) {
        // Targets are set before the position, because the route only runs once a position has
        // been reported.
        view->setNavigationTargets(targets);
        positiontest::postPosition(positionAt(10, 30, 0));
    }

    // Returns -1 when there is no platform task, which keeps "no task" apart from "a task that
    // never ran".
    std::int64_t runCount() const {
        const auto task = platformTask();
        return task ? task->runCount() : -1;
    }

    // A host's next map view, with its delegate. Whatever it takes up from the platform, it
    // does when it is made.
    static std::shared_ptr<QVLWendmoor> makePublicView(
        const std::shared_ptr<QVLWendmoorDelegate>& delegate) {
        // A 320 x 480 view whose delegate is set only after creation, so anything the view takes
        // up from the platform at creation happens before its host is attached.
        auto publicView = QVLWendmoor::create({0, 0, 320, 480});
        publicView->setQuorvelMapViewDelegate(delegate);
        return publicView;
    }

    // In the window, showing level 0.
    void show(const std::shared_ptr<QVLWendmoor>& publicView) {
        // Adding the view to the window and laying it out creates the core map view that the
        // checks below need.
        window->addSubview(publicView);
        window->layoutIfNeeded();
        ASSERT_TRUE(publicView->mapView());
        // The flag is shared so that the completion, which may run after this helper has returned,
        // still writes to live memory.
        const auto shown = std::make_shared<bool>(false);
        ASSERT_TRUE(publicView->mapView()->loadLevelWithLevelNumber(
            0, QVLLevelPlanFittingBehaviourFitBounds, [shown] { *shown = true; }));
        // Polls the main loop in 0.05 s steps, at most 20 times (1 s in all), until the level's
        // completion has run.
        for (int step = 0; step < 20 && !*shown; ++step) {
            dispatch::RunLoop::main().runFor(0.05);
        }
        ASSERT_TRUE(*shown);
    }

    // The fixture's view is replaced by a new one in position display, showing level 0.
    void startWithNewView(const std::shared_ptr<QVLWendmoorDelegate>& delegate) {
        // The old view is released before the new one is made, so the two never navigate side by
        // side.
        releaseView();
        wendmoor = makePublicView(delegate);
        view = wendmoor->mapView();
        ASSERT_TRUE(view);
        // Position display is set before the view is shown, so a route later puts it into
        // navigation state from there.
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
        show(wendmoor);
    }

    void releaseView() {
        if (wendmoor) {
            // Removed from the window first; then the core view reference and the public view are
            // dropped.
            wendmoor->removeFromSuperview();
        }
        view.reset();
        wendmoor.reset();
    }

    // The route task object itself, not a holder's reference: it lives on while the
    // platform still delivers a result of it.
    std::weak_ptr<tarnwick::NavigationTask> taskObject() const {
        const auto task = platformTask();
        // A weak reference to the task object itself lets a test check that it has expired without
        // keeping it alive.
        return task ? task->weak_from_this() : std::weak_ptr<tarnwick::NavigationTask>{};
    }

    static bool platformReportsATask() {
        const auto taskClass = TWSDKNavigationTask::publishedClass();
        // The platform counts as running a task when its class gives user info or any target
        // locations for an active routing task.
        return taskClass->activeRoutingTaskUserInfo() != nullptr ||
               !taskClass->activeRoutingTaskTargetLocations().empty();
    }
};

TEST_P(NavigationModeTest, NavigatesToTargetLocationsFromTheReportedPosition) {
    // Setting targets alone switches to navigation state and creates a task with turn-by-turn
    // directions, but the task does not run.
    view->setNavigationTargets({targetAt(80, 30, 0)});
    // Requested: display state 2, a task, but no route before a position is reported.
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStateNavigation);
    ASSERT_TRUE(platformTask());
    EXPECT_EQ(runCount(), 0);
    EXPECT_FALSE(view->hasActiveNavigation());
    EXPECT_TRUE(platformTask()->computesTurnByTurnDirections());
    // Plain locations carry no venue, so the task has no user info.
    EXPECT_EQ(platformTask()->userInfo(), nullptr);

    // The first reported position runs the route once and draws it.
    positiontest::postPosition(positionAt(10, 30, 0));
    EXPECT_TRUE(view->hasActiveNavigation());
    EXPECT_EQ(runCount(), 1);
    ASSERT_TRUE(view->lastCalculatedNavigationRoute());
    const auto& route = *view->lastCalculatedNavigationRoute();
    ASSERT_GE(route.size(), 2u);
    // The last step of the route starts within 1 m of the target.
    EXPECT_NEAR(route.back()->routeStepStartLocation().distanceFromLocation(*targetAt(80, 30, 0)),
                0.0, 1.0);
    EXPECT_FALSE(routeLines().empty());
    // Every line is on the current adapter, so none is left on a replaced one.
    for (const auto& line : routeLines()) {
        EXPECT_EQ(line->mapView(), view->mapViewWrapper());
    }
    EXPECT_EQ(host->messages, Messages{"calculatedNavigationPath"});
}

TEST_P(NavigationModeTest, NavigatesToAVenueOnAnotherLevelAndMarksItsLevelInTheSwitcher) {
    // The switcher and the levels read from the platform must exist before the venue's level can
    // be marked in it.
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(false, true, 0, {});
    settle();
    const auto venues = venueLocationsOnLevel(2);
    ASSERT_FALSE(venues.empty());
    const auto venue = venues.front();

    view->setNavigationTargetVenueLocation(venue);
    EXPECT_EQ(view->navigationTargetVenueLocation(), venue);
    ASSERT_FALSE(view->navigationTargets().empty());
    // The venue's points become targets whose altitude carries the venue's level, 2.
    for (const auto& target : view->navigationTargets()) {
        EXPECT_EQ(target->altitude(), 2.0);
    }
    ASSERT_TRUE(platformTask());
    EXPECT_EQ(platformTask()->userInfo(), venue);

    positiontest::postPosition(positionAt(10, 30, 0));
    ASSERT_TRUE(view->lastCalculatedNavigationRoute());
    EXPECT_EQ(view->lastCalculatedNavigationRoute()->back()->routeStepStartLocation().altitude(),
              2.0);
    // Rows from the top: 2, 1, 0, -1.
    const auto control = view->internalLevelSwitcher();
    ASSERT_TRUE(control);
    // Index 0 is the top row, which holds level 2.
    EXPECT_EQ(control->navigationTargetSegmentIndex(), 0);
    // On level 0 the route runs to a level change: a line and a level-change marker.
    EXPECT_FALSE(routeLines().empty());
    // On level 0 the route only reaches a level change, so a level-change marker is drawn as well.
    EXPECT_TRUE(view->levelChangeMarker());

    view->endNavigationMode();
    // Ending navigation clears the target mark (negative index), the venue, the lines and the
    // level-change marker.
    EXPECT_LT(control->navigationTargetSegmentIndex(), 0);
    EXPECT_EQ(view->navigationTargetVenueLocation(), nullptr);
    EXPECT_TRUE(routeLines().empty());
    EXPECT_EQ(view->levelChangeMarker(), nullptr);
}

TEST_P(NavigationModeTest, VenueTargetsAreItsEntrancesElseAllItsPoints) {
    for (const auto& venue : venueLocationsOnLevel(0)) {
        std::size_t entrances = 0;
        // Counts the points whose category is exactly "entrance"; the venue's targets are those
        // points, or every point when there are none.
        for (const auto& point : venue->venueLocationTypedGeoPoints()) {
            entrances += point.value("pointCategory", "") == "entrance" ? 1 : 0;
        }
        view->setNavigationTargetVenueLocation(venue);
        const auto expected = entrances ? entrances : venue->venueLocationTypedGeoPoints().size();
        EXPECT_EQ(view->navigationTargets().size(), expected) << venue->venueName();
    }
    // Not a venue location: navigation ends, the venue is forgotten.
    view->setNavigationTargetVenueLocation(nullptr);
    // The target list is emptied, and navigation ends back in position display.
    EXPECT_TRUE(view->navigationTargets().empty());
    EXPECT_EQ(view->navigationTargetVenueLocation(), nullptr);
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStatePosition);
}

TEST_P(NavigationModeTest, RouteRunsAgainAfterPositionBeaconEventAndLevelChange) {
    // A target on level 2 seen from level 0 makes the route cross a level change.
    navigateFromCorridorTo({targetAt(80, 30, 2)});
    ASSERT_EQ(runCount(), 1);
    const auto firstLines = routeLines();

    // Every new position runs the route again and draws new lines, taking the old ones off the
    // map.
    positiontest::postPosition(positionAt(14, 30, 0));
    EXPECT_EQ(runCount(), 2);
    ASSERT_FALSE(routeLines().empty());
    EXPECT_NE(routeLines().front(), firstLines.front());  // drawn anew
    for (const auto& line : firstLines) {
        EXPECT_EQ(line->mapView(), nullptr);
    }

    // A beacon event: the route runs after the marker's duration factor (speed 2: 0.5 s).
    wendmoor->setPositionMarkerSpeed(2.0f);
    positiontest::postBeaconEvent();
    // At 0.45 s the delayed run, due at 0.5 s, has not happened; by 0.55 s it has.
    dispatch::RunLoop::main().runFor(0.45);
    EXPECT_EQ(runCount(), 2);
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_EQ(runCount(), 3);

    // A level change: the route of the new level once it is loaded.
    ASSERT_TRUE(view->loadLevelWithLevelNumber(2, QVLLevelPlanFittingBehaviourKeepCamera, {}));
    settle();
    EXPECT_EQ(runCount(), 4);
    ASSERT_FALSE(routeLines().empty());
    // Every vertex is a route point on level 2 (or the stub 0.5 m from one); the backends keep
    // the coordinates of a line only.
    std::vector<cl::Location> levelTwoPoints;
    // Collects the start points of the steps on level 2, against which every drawn vertex is
    // measured.
    for (const auto& step : *view->lastCalculatedNavigationRoute()) {
        if (step->routeStepStartLocation().altitude() == 2.0) {
            levelTwoPoints.push_back(step->routeStepStartLocation());
        }
    }
    for (const auto& line : routeLines()) {
        for (const auto& vertex : line->locations()) {
            double nearest = 1e9;
            for (const auto& point : levelTwoPoints) {
                nearest = std::min(nearest, point.distanceFromLocation(*vertex));
            }
            // 0.6 m leaves room for the 0.5 m stub named above.
            EXPECT_LT(nearest, 0.6);
        }
    }
}

TEST_P(NavigationModeTest, ArrivalEndsNavigationAndTellsTheHostInOrder) {
    // The target at (40, 30) lies on the route from the corridor, so a later position there counts
    // as arrival.
    navigateFromCorridorTo({targetAt(40, 30, 0)});
    ASSERT_TRUE(view->hasActiveNavigation());
    host->messages.clear();

    positiontest::postPosition(positionAt(40, 30, 0));
    // The host hears the end first, then the arrival, then the path.
    EXPECT_EQ(host->messages, (Messages{"hasEndedNavigationMode", "hasApproachedNavigationTarget",
                                        "calculatedNavigationPath"}));
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStatePosition);
    EXPECT_FALSE(view->hasActiveNavigation());
    EXPECT_EQ(view->activeNavigationTask(), nullptr);
    EXPECT_TRUE(view->navigationTargets().empty());
    EXPECT_TRUE(routeLines().empty());
    // The last result stays for the host.
    EXPECT_TRUE(view->lastCalculatedNavigationRoute());
    // The last route and directions stay readable after the end.
    EXPECT_TRUE(view->lastCalculatedTurnByTurnDirections());
}

TEST_P(NavigationModeTest, AnEmptyResultEndsNavigationWithoutArrival) {
    navigateFromCorridorTo({targetAt(80, 30, 0)});
    host->messages.clear();
    // An empty route that has not arrived ends navigation with no arrival message and no path
    // message.
    view->calculatedNavigationRouteHasApproachedNavigationTarget({}, false);
    EXPECT_EQ(host->messages, Messages{"hasEndedNavigationMode"});
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStatePosition);
    ASSERT_TRUE(view->lastCalculatedNavigationRoute());
    // The stored route is an empty list, not a missing one.
    EXPECT_TRUE(view->lastCalculatedNavigationRoute()->empty());
}

TEST_P(NavigationModeTest, TheHostLeavingNavigationStateEndsItOnce) {
    navigateFromCorridorTo({targetAt(80, 30, 0)});
    host->messages.clear();
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStateMapOnly);
    // The host hears the end once, although it chose the state itself.
    EXPECT_EQ(host->messages, Messages{"hasEndedNavigationMode"});
    EXPECT_EQ(view->activeNavigationTask(), nullptr);
    EXPECT_TRUE(routeLines().empty());
    // The host's choice stands: ending navigation does not put state 1 over it.
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStateMapOnly);
}

TEST_P(NavigationModeTest, EmptyTargetsEndNavigationOnce) {
    navigateFromCorridorTo({targetAt(80, 30, 0)});
    host->messages.clear();
    // An empty list from the host ends navigation once, returns the view to position display and
    // stores the empty list.
    wendmoor->setPossibleNavigationTargetLocations({});
    EXPECT_EQ(host->messages, Messages{"hasEndedNavigationMode"});
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStatePosition);
    EXPECT_TRUE(wendmoor->possibleNavigationTargetLocations().empty());
}

TEST_P(NavigationModeTest, AResultAfterTheHostLeftNavigationKeepsTheHostsState) {
    // Requested only (the platform's own position starts the route; none was reported to the
    // view), so leaving state 2 does not end it; the result that still comes does, and must
    // not put the map back into position display.
    controller()->behaviour().setDeliveryMode(tarnwick::Callback::NavigationResult,
                                              DeliveryMode::MainQueue);
    // The platform's own last position lets the route start without a position posted to the view.
    controller()->setLastCalculatedIndoorLocation(positionAt(10, 30, 0));
    view->setNavigationTargets({targetAt(80, 30, 0)});
    ASSERT_FALSE(view->hasActiveNavigation());
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStateMapOnly);
    // Leaving navigation state does not end a task that has only been requested, so the host hears
    // nothing yet.
    EXPECT_TRUE(host->messages.empty());
    dispatch::RunLoop::main().runFor(0.1);
    // The result that arrives later ends navigation and still reports its path.
    EXPECT_EQ(host->messages, (Messages{"hasEndedNavigationMode", "calculatedNavigationPath"}));
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStateMapOnly);
}

TEST_P(NavigationModeTest, AResultOfAReplacedTaskIsDropped) {
    controller()->behaviour().setDeliveryMode(tarnwick::Callback::NavigationResult,
                                              DeliveryMode::MainQueue);
    // From (40, 30) the first task's route would already have arrived at its target.
    controller()->setLastCalculatedIndoorLocation(positionAt(40, 30, 0));
    // The first task's result says "arrived"; the second task replaces it before it comes.
    view->setNavigationTargets({targetAt(40, 30, 0)});
    // The second target list replaces the first task before that task's result is delivered.
    view->setNavigationTargets({targetAt(80, 30, 0)});
    const auto replacement = view->activeNavigationTask();
    // Running the loop delivers the queued results; the first task's result is dropped, so the
    // replacement task, its state and its route to (80, 30) remain and the host hears one path.
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_EQ(view->activeNavigationTask(), replacement);
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStateNavigation);
    EXPECT_EQ(host->messages, Messages{"calculatedNavigationPath"});
    ASSERT_TRUE(view->lastCalculatedNavigationRoute());
    EXPECT_NEAR(view->lastCalculatedNavigationRoute()
                    ->back()
                    ->routeStepStartLocation()
                    .distanceFromLocation(*targetAt(80, 30, 0)),
                0.0, 1.0);

    // A late result of a released task while none runs is still handled: it ends navigation.
    view->endNavigationMode();
    // A task started and ended at once leaves its result queued, and state 2 is set again so that
    // the ending this late result causes can be seen.
    view->setNavigationTargets({targetAt(40, 30, 0)});
    view->endNavigationMode();
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStateNavigation);
    host->messages.clear();
    dispatch::RunLoop::main().runFor(0.1);
    // The late result is handled in full: end, arrival and path, in that order.
    EXPECT_EQ(host->messages, (Messages{"hasEndedNavigationMode", "hasApproachedNavigationTarget",
                                        "calculatedNavigationPath"}));
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStatePosition);
}

TEST_P(NavigationModeTest, ResultsFromAPlatformThreadAreHandledOnTheMainThread) {
    // Worker-thread delivery answers from the pool, so the view has to move the handling to the
    // main thread itself.
    controller()->behaviour().setDeliveryMode(tarnwick::Callback::NavigationResult,
                                              DeliveryMode::WorkerThread);
    navigateFromCorridorTo({targetAt(80, 30, 0)});
    // The route is worked out and answered on the pool; the answer's handling is then
    // queued for the main thread. Read once all of it is through, however long it took.
    ASSERT_TRUE(qv_test::finishThePoolsWorkAndItsMainQueueTasks());
    ASSERT_TRUE(view->lastCalculatedNavigationRoute());
    EXPECT_EQ(host->messages, Messages{"calculatedNavigationPath"});
    // No host callback ran off the main thread.
    EXPECT_TRUE(host->offMainThread.empty());
    EXPECT_FALSE(routeLines().empty());
}

TEST_P(NavigationModeTest, TheTargetMarkerGetsBackItsOwnClusteringSetting) {
    auto markers = std::make_shared<OneLevelMarkers>();
    // The first marker is not excluded from clustering on its own; the second is.
    auto first = markerAt(80, 30, false);
    auto second = markerAt(60, 30, true);
    markers->markers = {first, second};
    wendmoor->setMapMarkerDataSource(markers);
    wendmoor->updateMarkersForCurrentLevel();

    // Found by position on the displayed level and kept out of clustering while navigating;
    // the same target again does not take navigation's exclusion for the marker's own.
    view->setNavigationTargets({targetAt(80, 30, 0)});
    EXPECT_EQ(view->navigationTargetMarker(), first);
    EXPECT_TRUE(first->shouldBeExcludedFromClustering());
    view->setNavigationTargets({targetAt(80, 30, 0)});
    view->endNavigationMode();
    // Ending navigation gives the first marker back its own setting, false.
    EXPECT_FALSE(first->shouldBeExcludedFromClustering());

    // Another target marker later: the first gets its setting back at once.
    view->setNavigationTargets({targetAt(80, 30, 0)});
    // Moving to the second marker gives the first its setting back at once; the second keeps its
    // own exclusion, which the view records as set before navigation.
    view->setNavigationTargets({targetAt(60, 30, 0)});
    EXPECT_FALSE(first->shouldBeExcludedFromClustering());
    EXPECT_TRUE(second->shouldBeExcludedFromClustering());
    EXPECT_TRUE(view->markerHasBeenExcludedFromClusteringPriorToNavigation());
    view->endNavigationMode();
    EXPECT_FALSE(first->shouldBeExcludedFromClustering());
    // Ending navigation leaves the second marker excluded, as it was before.
    EXPECT_TRUE(second->shouldBeExcludedFromClustering());
}

TEST_P(NavigationModeTest, OnlyTargetMarkersShowWhileNavigatingWhenTheHostAsks) {
    auto markers = std::make_shared<OneLevelMarkers>();
    auto target = markerAt(80, 30, false);
    auto other = markerAt(20, 30, false);
    markers->markers = {target, other};
    wendmoor->setMapMarkerDataSource(markers);
    // Non-target markers are hidden only while a route is active, and only when the host asks for
    // it.
    wendmoor->setHideNonTargetMarkersDuringNavigation(true);

    view->setNavigationTargets({targetAt(80, 30, 0)});
    // With targets set but no route run yet, every marker is still visible.
    EXPECT_TRUE(view->markerIsVisible(*other));  // no route run yet
    positiontest::postPosition(positionAt(10, 30, 0));
    EXPECT_TRUE(view->markerIsVisible(*target));
    EXPECT_FALSE(view->markerIsVisible(*other));
    view->endNavigationMode();
    EXPECT_TRUE(view->markerIsVisible(*other));
}

TEST_P(NavigationModeTest, TheHostsTargetListReplacesAVenueButInternalCallsKeepIt) {
    const auto venue = venueLocationsOnLevel(2).front();
    view->setNavigationTargetVenueLocation(venue);
    ASSERT_EQ(platformTask()->userInfo(), venue);

    wendmoor->setPossibleNavigationTargetLocations({targetAt(80, 30, 0)});
    // A target list from the host drops the venue from both the view and the task's user info.
    EXPECT_EQ(wendmoor->navigationTargetVenueLocation(), nullptr);
    EXPECT_EQ(platformTask()->userInfo(), nullptr);
    ASSERT_EQ(wendmoor->possibleNavigationTargetLocations().size(), 1u);
}

TEST_P(NavigationModeTest, ReplacingTargetsOfTheRunningTask) {
    navigateFromCorridorTo({targetAt(80, 30, 0)});
    const auto task = view->activeNavigationTask();
    // Updating the targets of the running task keeps the same task and replaces the platform's
    // targets.
    EXPECT_TRUE(wendmoor->updateNavigationTargetsOfTask({targetAt(60, 30, 0)}));
    EXPECT_EQ(view->activeNavigationTask(), task);
    ASSERT_EQ(platformTask()->targets().size(), 1u);
    EXPECT_NEAR(platformTask()->targets().front().distanceFromLocation(*targetAt(60, 30, 0)), 0.0,
                0.01);

    // A task that updates but cannot tell its destinations: sent, answered no, kept.
    controller()->behaviour().setEnabled(tarnwick::OptionalMember::PossibleDestinationLocations,
                                         false);
    EXPECT_FALSE(wendmoor->updateNavigationTargetsOfTask({targetAt(20, 30, 0)}));
    EXPECT_NEAR(view->navigationTargets().front()->distanceFromLocation(*targetAt(60, 30, 0)), 0.0,
                0.01);
    EXPECT_NEAR(platformTask()->targets().front().distanceFromLocation(*targetAt(20, 30, 0)), 0.0,
                0.01);
}

// The host's own level switcher, recording the target marks it is given.
class TargetRecordingSwitcher : public QVLWendmoorLevelSwitcher {
  public:
    // The level list and position calls are ignored; only navigation target levels are recorded.
    void setLevelItems(const std::vector<std::shared_ptr<QVLGenericSelectionItem>>&) override {}
    void setSelectedLevelNumber(std::int64_t) override {}
    void setUserPositionLevelNumber(std::int64_t) override {}
    void setNavigationTargetLevelNumber(std::int64_t level) override { targets.push_back(level); }
    std::vector<std::int64_t> targets;
};

// A route step whose level is no usable number stays in the route, its drawing and the
// summary bar's distance, but marks no level in the switcher.
TEST_P(NavigationModeTest, AStepOnNoUsableLevelMarksNoLevelButStaysInTheRoute) {
    const auto switcher = std::make_shared<TargetRecordingSwitcher>();
    wendmoor->setLevelSwitcher(switcher);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStateNavigation);
    // NaN, 1e300, -1e19 and negative infinity are the tried levels; none is a usable level number.
    for (const double level : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e19,
                               -std::numeric_limits<double>::infinity()}) {
        switcher->targets.clear();
        const double previousDistance = view->navigationBottomView()->lastCalculatedDistance();
        // The third step stands on the tried level; the first two are on level 0.
        const QVLIndoorMapNavigationView::RouteSteps steps{stepAt(10, 30, 0), stepAt(30, 30, 0),
                                                           stepAt(48, 30, level)};
        view->calculatedNavigationRouteHasApproachedNavigationTarget(steps, false);
        // The unusable level is marked only as the invalid level number, exactly once.
        EXPECT_EQ(switcher->targets, std::vector<std::int64_t>{kQVLWendmoorInvalidLevelNumber})
            << level;
        ASSERT_TRUE(view->lastCalculatedNavigationRoute());
        EXPECT_EQ(view->lastCalculatedNavigationRoute()->size(), 3u);
        ASSERT_EQ(routeLines().size(), 1u) << level;
        EXPECT_EQ(routeLines().front()->locations().size(), 2u);
        // The summary bar counts the step's distance too.
        EXPECT_EQ(view->navigationBottomView()->lastCalculatedDistance(),
                  QVLWendmoorNavigationBottomView::shownDistanceForTotal(15.0, previousDistance));
    }
    // A usable level is marked.
    switcher->targets.clear();
    view->calculatedNavigationRouteHasApproachedNavigationTarget(
        {stepAt(10, 30, 0), stepAt(48, 30, 2)}, false);
    EXPECT_EQ(switcher->targets, std::vector<std::int64_t>{2});
}

TEST_P(NavigationModeTest, ARouteResultShowsTheBannerAndTheSummaryBarUntilTheEnd) {
    // Both the turn-by-turn banner and the summary bar are enabled before the route runs.
    wendmoor->setDisplayTurnByTurnDisplay(true);
    wendmoor->setDisplayNavigationDisplay(true);
    const auto venue = venueLocationsOnLevel(2).front();
    view->setNavigationTargetVenueLocation(venue);
    positiontest::postPosition(positionAt(10, 30, 0));
    // The 0.6 s run lets the panels finish sliding in.
    dispatch::RunLoop::main().runFor(0.6);
    const auto banner = view->turnByTurnTopView();
    const auto bar = view->navigationBottomView();
    ASSERT_TRUE(banner && bar);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_FALSE(bar->isHidden());
    // Shown panels sit at constraint 0; after the end the top one moves to -64.
    EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), 0.0);
    EXPECT_EQ(view->navigationBottomViewBottomConstraint()->constant(), 0.0);
    // The bar names the venue as the target.
    EXPECT_EQ(bar->targetLabel()->text(), venue->venueName());
    EXPECT_GT(bar->lastCalculatedDistance(), 0.0);
    EXPECT_FALSE(bar->distanceLabel()->text().empty());

    view->endNavigationMode();
    dispatch::RunLoop::main().runFor(0.6);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), -64.0);
}

TEST_P(NavigationModeTest, WithoutThePlatformTargetsAreOnlyStored) {
    const auto venue = venueLocationsOnLevel(2).front();
    // Within this scope the platform controller class is absent, so targets can only be stored.
    ScopedClassOverride absent(TarnwickSDKController::kClassName, nullptr);
    wendmoor->setPossibleNavigationTargetLocations({targetAt(80, 30, 0)});
    EXPECT_EQ(wendmoor->possibleNavigationTargetLocations().size(), 1u);
    EXPECT_EQ(view->activeNavigationTask(), nullptr);
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStatePosition);
    wendmoor->setNavigationTargetVenueLocation(venue);
    // A venue needs the platform, so it is not taken up, and the earlier target list stays.
    EXPECT_EQ(wendmoor->navigationTargetVenueLocation(), nullptr);
    EXPECT_EQ(wendmoor->possibleNavigationTargetLocations().size(), 1u);
    // Without the platform, updating the task's targets answers no, and a position produces no
    // route and no host message.
    EXPECT_FALSE(wendmoor->updateNavigationTargetsOfTask({targetAt(60, 30, 0)}));
    positiontest::postPosition(positionAt(10, 30, 0));
    EXPECT_FALSE(view->lastCalculatedNavigationRoute());
    EXPECT_TRUE(host->messages.empty());
}

TEST_P(NavigationModeTest, TheInfoSheetsStartButtonNavigatesToItsVenue) {
    const auto sheet = std::dynamic_pointer_cast<QVLIndoorMapMarkerInfoBottomView>(
        wendmoor->markerInfoBottomView());
    ASSERT_TRUE(sheet);
    const auto location = venueLocationsOnLevel(2).front();
    // The platform's position lets the route start as soon as the button is tapped.
    controller()->setLastCalculatedIndoorLocation(positionAt(10, 30, 0));
    sheet->setVenueLocationModel(location);
    wendmoor->toggleMarkerInfoBottomView(true);
    settle();
    ASSERT_FALSE(sheet->startNavigationButton()->isHidden());

    // Simulates a tap on the sheet's start button.
    sheet->startNavigationButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStateNavigation);
    EXPECT_EQ(view->navigationTargetVenueLocation(), location);
    ASSERT_TRUE(platformTask());
    EXPECT_EQ(platformTask()->userInfo(), location);
    // The platform's position started the route at once; the sheet slides out.
    ASSERT_TRUE(view->lastCalculatedNavigationRoute());
    EXPECT_EQ(view->lastCalculatedNavigationRoute()->back()->routeStepStartLocation().altitude(),
              2.0);
    EXPECT_FALSE(routeLines().empty());
    // Settling lets the sheet finish sliding out.
    settle();
    EXPECT_TRUE(sheet->isHidden());
}

// The host makes its map view anew in the middle of a route. The platform still runs the
// route task while someone else holds it, and then the new view takes the route up again;
// with nobody else holding it the task is gone with the old view and nothing comes back.
TEST_P(NavigationModeTest, ANewViewResumesTheRouteThePlatformStillRuns) {
    const auto venue = venueLocationsOnLevel(0).front();
    // Keeps the task or a second view alive across the release of the first view, depending on the
    // case.
    struct Holder {
        std::shared_ptr<TWSDKNavigationTask> task;
        std::shared_ptr<QVLWendmoor> secondView;
    };
    struct Case {
        const char* what;
        std::function<Holder()> keep;
        bool resumes;
    };
    const Case cases[] = {
        {"the host holds the task",
         [this] {
             return Holder{wendmoor->activeNavigationTask(), nullptr};
         },
         true},
        {"a second map view still navigates",
         [this] {
             // Made during the route, it takes the route up and runs it from the next position.
             auto second = makePublicView(nullptr);
             window->addSubview(second);
             positiontest::postPosition(positionAt(11, 30, 0));
             EXPECT_TRUE(second->mapView()->hasActiveNavigation());
             return Holder{nullptr, second};
         },
         true},
        {"nobody else holds it", [] { return Holder{}; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh view per case, in position display, with the fixture's host.
        startWithNewView(host);
        view->setNavigationTargetVenueLocation(venue);
        positiontest::postPosition(positionAt(10, 30, 0));
        ASSERT_TRUE(view->hasActiveNavigation());
        const auto oldTask = taskObject();
        // The keep step runs while the first view still navigates, before it is released.
        const Holder holder = c.keep();

        releaseView();
        settle();
        // The platform reports a task only when something still holds it.
        EXPECT_EQ(platformReportsATask(), c.resumes);
        if (!c.resumes) {
            EXPECT_TRUE(oldTask.expired());
        }

        const auto newHost = std::make_shared<RecordingNavigationHost>();
        // The new view takes up the venue when it is created, before it is shown.
        const auto newView = makePublicView(newHost);
        const auto newNavigationView = newView->mapView();
        ASSERT_TRUE(newNavigationView);
        EXPECT_EQ(newNavigationView->navigationTargetVenueLocation(),
                  c.resumes ? venue : TWGenericModelSQLitePtr{});
        // A resumed route puts the new view into navigation state; otherwise it starts in map-only
        // state.
        EXPECT_EQ(newView->mapViewDisplayState(),
                  c.resumes ? QVLWendmoorDisplayStateNavigation : QVLWendmoorDisplayStateMapOnly);
        show(newView);
        // Only a resumed route runs on the next position and tells the new host of its path.
        positiontest::postPosition(positionAt(12, 30, 0));
        EXPECT_EQ(newNavigationView->hasActiveNavigation(), c.resumes);
        EXPECT_EQ(routeLinesOf(*newNavigationView).empty(), !c.resumes);
        EXPECT_EQ(newHost->messages, c.resumes ? Messages{"calculatedNavigationPath"} : Messages{});

        // Removing both views from the window keeps them out of the next case.
        newView->removeFromSuperview();
        if (holder.secondView) {
            holder.secondView->removeFromSuperview();
        }
    }
}

// A host that makes its next map view as soon as it hears that navigation ended: the
// earliest it can, while the platform may still be delivering the result that ended it.
class HostMakingAViewAtTheEnd final : public RecordingNavigationHost {
  public:
    void hasEndedNavigationMode() override {
        RecordingNavigationHost::hasEndedNavigationMode();
        // std::exchange clears the hook before calling it, so an end heard again runs the hook
        // only once.
        if (auto hook = std::exchange(onFirstEnd, nullptr)) {
            hook();
        }
    }
    std::function<void()> onFirstEnd;
};

enum class Ending { EndButton, EmptyTargets, HostLeavesNavigationState, Arrival };

// However navigation ended, the task ended with it: a map view made afterwards takes up no
// route, draws none, and its host hears of none, also while a result of the ended task is
// still on its way (which the old view handles as designed: it ends navigation once more).
// The host makes its new view as soon as it hears of the end, the earliest it can, while
// the platform may still be delivering the result that ended it. Only an arrival reported
// inside the route run waits for the run to return: the view holds its task for the run, so
// that a platform calling back at once cannot lose the task under its own call.
TEST_P(NavigationModeTest, AViewMadeAfterNavigationEndedTakesUpNoRoute) {
    const auto venue = venueLocationsOnLevel(0).front();
    struct Case {
        const char* what;
        Ending ending;
        DeliveryMode delivery;
        bool madeWhileTheHostHearsTheEnd;
    };
    // Every case except the arrival inside the route run makes the new view while the host is
    // hearing the end.
    const Case cases[] = {
        {"end button", Ending::EndButton, DeliveryMode::Immediate, true},
        {"empty targets", Ending::EmptyTargets, DeliveryMode::Immediate, true},
        {"host leaves display state 2", Ending::HostLeavesNavigationState, DeliveryMode::Immediate,
         true},
        {"arrival inside the route run", Ending::Arrival, DeliveryMode::Immediate, false},
        {"end button, a result on its way", Ending::EndButton, DeliveryMode::MainQueue, true},
        {"empty targets, a result on its way", Ending::EmptyTargets, DeliveryMode::MainQueue, true},
        {"host leaves display state 2, a result on its way", Ending::HostLeavesNavigationState,
         DeliveryMode::MainQueue, true},
        {"arrival delivered later", Ending::Arrival, DeliveryMode::MainQueue, true},
    };
    struct AfterTheEnd {
        // The new view's own host, whose messages must stay empty.
        std::shared_ptr<RecordingNavigationHost> host = std::make_shared<RecordingNavigationHost>();
        std::shared_ptr<QVLWendmoor> view;
        // Records whether the platform reported a task at the moment the new view was made.
        bool platformReportedATask = false;
    };
    const auto makeNewView = [](AfterTheEnd& after) {
        // Read before the view is made, so the snapshot shows what that view could take up.
        after.platformReportedATask = platformReportsATask();
        after.view = makePublicView(after.host);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        controller()->behaviour().setDeliveryMode(tarnwick::Callback::NavigationResult, c.delivery);
        const auto endingHost = std::make_shared<HostMakingAViewAtTheEnd>();
        // Shared so the hook, held by the ending host, still has it after this iteration.
        const auto after = std::make_shared<AfterTheEnd>();
        wendmoor->setQuorvelMapViewDelegate(endingHost);
        // Each case starts from position display, since earlier cases leave different states
        // behind.
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
        view->setNavigationTargetVenueLocation(venue);
        positiontest::postPosition(positionAt(10, 30, 0));
        // The 0.1 s run lets a result delivered on the main queue arrive, so the route is drawn
        // before the ending.
        dispatch::RunLoop::main().runFor(0.1);
        ASSERT_TRUE(view->hasActiveNavigation());
        ASSERT_FALSE(routeLines().empty());
        const auto endedTask = taskObject();
        const auto target = view->navigationTargets().front();
        if (c.madeWhileTheHostHearsTheEnd) {
            // The hook makes the new view from inside the host's end callback.
            endingHost->onFirstEnd = [after, makeNewView] { makeNewView(*after); };
        }

        // The next route run: its result is on its way when delivered later.
        positiontest::postPosition(positionAt(14, 30, 0));
        switch (c.ending) {
            case Ending::EndButton:
                view->navigationBottomView()->endNavigationButton()->sendActionsForControlEvents(
                    ui::ControlEvents::TouchUpInside);
                break;
            case Ending::EmptyTargets:
                wendmoor->setPossibleNavigationTargetLocations({});
                break;
            case Ending::HostLeavesNavigationState:
                wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStateMapOnly);
                break;
            case Ending::Arrival:
                // A position on the target's coordinate and level, stamped now, which counts as
                // arrival.
                positiontest::postPosition(std::make_shared<const cl::Location>(
                    target->coordinate(), target->altitude(), 3.0, -1.0, -1.0, -1.0,
                    dispatch::RunLoop::main().wallClockNow()));
                break;
        }
        if (!c.madeWhileTheHostHearsTheEnd) {
            // An arrival inside the run must have ended navigation exactly once by the time the
            // run returns; only then is the view made.
            ASSERT_EQ(std::count(endingHost->messages.begin(), endingHost->messages.end(),
                                 "hasEndedNavigationMode"),
                      1);
            makeNewView(*after);
        }
        // The 0.1 s run lets a result still on its way reach the old view.
        dispatch::RunLoop::main().runFor(0.1);
        ASSERT_TRUE(after->view) << "navigation did not end";
        // At the moment the new view was made, the platform no longer reported the ended task.
        EXPECT_FALSE(after->platformReportedATask);
        EXPECT_FALSE(view->hasActiveNavigation());

        const auto newNavigationView = after->view->mapView();
        ASSERT_TRUE(newNavigationView);
        show(after->view);
        positiontest::postPosition(positionAt(16, 30, 0));
        dispatch::RunLoop::main().runFor(0.1);
        EXPECT_EQ(after->view->mapViewDisplayState(), QVLWendmoorDisplayStateMapOnly);
        EXPECT_FALSE(newNavigationView->hasActiveNavigation());
        EXPECT_EQ(newNavigationView->activeNavigationTask(), nullptr);
        EXPECT_TRUE(newNavigationView->navigationTargets().empty());
        EXPECT_EQ(newNavigationView->navigationTargetVenueLocation(), nullptr);
        EXPECT_TRUE(routeLinesOf(*newNavigationView).empty());
        EXPECT_TRUE(after->host->messages.empty());
        // Nothing keeps the ended task: not the views, not a result once delivered.
        EXPECT_TRUE(endedTask.expired());
        EXPECT_FALSE(platformReportsATask());

        after->view->removeFromSuperview();
    }
}

TEST_P(NavigationModeTest, AStalePositionTakesTheRouteOffButNavigationGoesOn) {
    // A route to level 2 draws lines and a level-change marker.
    navigateFromCorridorTo({targetAt(80, 30, 2)});
    const auto lines = routeLines();
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(view->levelChangeMarker());
    host->messages.clear();

    // 20 s without news: the position and the route go, navigation stays.
    dispatch::RunLoop::main().runFor(19.0);
    EXPECT_FALSE(routeLines().empty());
    dispatch::RunLoop::main().runFor(1.5);
    EXPECT_FALSE(view->lastCalculatedIndoorLocation());
    EXPECT_TRUE(routeLines().empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line->mapView(), nullptr);
    }
    // The level-change marker is removed with the lines, but the task and navigation state remain
    // and the host hears nothing.
    EXPECT_EQ(view->levelChangeMarker(), nullptr);
    EXPECT_TRUE(view->hasActiveNavigation());
    EXPECT_TRUE(view->activeNavigationTask());
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStateNavigation);
    EXPECT_TRUE(host->messages.empty());

    // The next position draws the route again.
    positiontest::postPosition(positionAt(14, 30, 0));
    // The next position draws the route again.
    EXPECT_FALSE(routeLines().empty());
}

// The platform's route task class, answering about a task it still runs as a test says;
// new tasks are the platform's own.
class StillRunningTaskClass final : public TWSDKNavigationTask::ClassMethods {
  public:
    // Creating a task is passed on to the wrapped class; the questions about the running task are
    // answered from the fields that each case sets.
    explicit StillRunningTaskClass(std::shared_ptr<TWSDKNavigationTask::ClassMethods> platform)
        : platform_(std::move(platform)) {}
    std::string className() const override { return TWSDKNavigationTask::kClassName; }
    std::shared_ptr<TWSDKNavigationTask> initWithPossibleTargetLocations(
        const std::vector<cl::Location>& targets) override {
        return platform_->initWithPossibleTargetLocations(targets);
    }
    // False makes the class say it cannot report user info, whatever userInfo holds.
    bool respondsToActiveRoutingTaskUserInfo() const override { return answersUserInfo; }
    TWGenericModelSQLitePtr activeRoutingTaskUserInfo() const override { return userInfo; }
    std::vector<cl::Location> activeRoutingTaskTargetLocations() const override { return targets; }

    bool answersUserInfo = true;
    TWGenericModelSQLitePtr userInfo;
    std::vector<cl::Location> targets;

  private:
    std::shared_ptr<TWSDKNavigationTask::ClassMethods> platform_;
};

TEST_P(NavigationModeTest, ANewViewResumesTheTaskThePlatformStillRuns) {
    const auto venue = venueLocationsOnLevel(2).front();
    // A level model serves as user info of a kind other than a venue location.
    const auto aLevel =
        TWSDKModelStore::modelsForType(TWGenericModelSQLite::publishedClass()->modelTypeLevel(),
                                       nullptr, controller()->currentRootScopeId());
    ASSERT_FALSE(aLevel.empty());
    const cl::Location runningTarget = *targetAt(80, 30, 0);
    struct Case {
        const char* what;
        bool answersUserInfo;
        TWGenericModelSQLitePtr userInfo;
        std::vector<cl::Location> targets;
        bool resumesVenue;
        bool resumesTargets;
    };
    const Case cases[] = {
        {"a venue", true, venue, {runningTarget}, true, false},
        {"locations without user info", true, nullptr, {runningTarget}, false, true},
        {"locations with user info of another kind",
         true,
         aLevel.front(),
         {runningTarget},
         false,
         true},
        {"no targets", true, nullptr, {}, false, false},
        {"a class that does not tell its user info", false, venue, {runningTarget}, false, false},
    };
    // Wraps the published task class, so new tasks remain the platform's own.
    const auto stillRunning =
        std::make_shared<StillRunningTaskClass>(TWSDKNavigationTask::publishedClass());
    ScopedClassOverride override(TWSDKNavigationTask::kClassName, stillRunning);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stillRunning->answersUserInfo = c.answersUserInfo;
        stillRunning->userInfo = c.userInfo;
        stillRunning->targets = c.targets;
        // Each case's new view takes up what the class reports when it is created.
        const auto other = QVLWendmoor::create({0, 0, 320, 480});
        const auto otherView = other->mapView();
        ASSERT_TRUE(otherView);
        EXPECT_EQ(otherView->navigationTargetVenueLocation(),
                  c.resumesVenue ? venue : TWGenericModelSQLitePtr{});
        const bool navigates = c.resumesVenue || c.resumesTargets;
        EXPECT_EQ(otherView->activeNavigationTask() != nullptr, navigates);
        EXPECT_EQ(other->mapViewDisplayState(),
                  navigates ? QVLWendmoorDisplayStateNavigation : QVLWendmoorDisplayStateMapOnly);
        if (c.resumesVenue) {
            // The venue's own points, not the task's targets.
            ASSERT_FALSE(otherView->navigationTargets().empty());
            // The targets are the venue's own points on level 2, not the task's target at level 0.
            EXPECT_EQ(otherView->navigationTargets().front()->altitude(), 2.0);
        } else if (c.resumesTargets) {
            ASSERT_EQ(otherView->navigationTargets().size(), 1u);
            EXPECT_LT(otherView->navigationTargets().front()->distanceFromLocation(runningTarget),
                      0.01);
        } else {
            EXPECT_TRUE(otherView->navigationTargets().empty());
        }
    }
}

// Route results from a scripted task: the route direction and the barrier-free wish.
class ScriptedTaskNavigationTest : public NavigationModeTest {
  protected:
    // taskClass is declared before the override, so it exists when the override is made, and the
    // override is destroyed first.
    std::shared_ptr<panelstest::ScriptedNavigationTaskClass> taskClass =
        std::make_shared<panelstest::ScriptedNavigationTaskClass>();
    ScopedClassOverride taskOverride{TWSDKNavigationTask::kClassName, taskClass};
};

TEST_P(ScriptedTaskNavigationTest, TheRouteDirectionIsTheFirstStepLongerThanHalfAMetre) {
    // Every step starts at the same place; only its distance and heading vary.
    const auto step = [](double distance, double heading) -> TWSDKNavigationRouteStepPtr {
        return std::make_shared<ScriptedRouteStep>(buildingLocation(10, 30, 0), "walk", distance,
                                                   heading);
    };
    struct Case {
        const char* what;
        std::uint64_t rotationSource;
        QVLIndoorMapNavigationView::RouteSteps steps;
        double direction;
    };
    // The direction carries over between cases: rows two and four expect the value left by the row
    // before them.
    const Case cases[] = {
        {"the second step, the first is 0.5 m",
         QVLMapRotationSourceNavigationRoute,
         {step(0.5, 10), step(0.7, 20), step(3, 30)},
         20},
        {"no step longer than 0.5 m: unchanged",
         QVLMapRotationSourceNavigationRoute,
         {step(0.4, 40), step(0.5, 50)},
         20},
        {"the first step",
         QVLMapRotationSourceNavigationRoute | QVLMapRotationSourceCompass,
         {step(0.51, 60), step(5, 70)},
         60},
        {"the route is no rotation source: unchanged",
         QVLMapRotationSourceCompass,
         {step(5, 80)},
         60},
    };
    // A single task serves every case, and each case delivers its steps to it.
    view->setNavigationTargets({targetAt(80, 30, 0)});
    const auto task = taskClass->lastTask;
    ASSERT_TRUE(task);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wendmoor->setMapRotationSource(c.rotationSource);
        task->deliver(c.steps);
        EXPECT_EQ(view->mapDirectionHandler()->navigationRouteDirection(), c.direction);
    }
}

TEST_P(ScriptedTaskNavigationTest, TheBarrierFreeWishGoesToEveryNewTask) {
    // Each wish is set before a new task is made, and the task made next carries it.
    for (const bool barrierFree : {true, false}) {
        view->setUseBarrierFreeNavigation(barrierFree);
        view->setNavigationTargets({targetAt(80, 30, 0)});
        ASSERT_TRUE(taskClass->lastTask);
        EXPECT_EQ(taskClass->lastTask->barrierFree, barrierFree);
    }
}

// A venue location whose typed points a test writes down.
class ScriptedVenueLocation final : public TWGenericModelSQLite {
  public:
    // Holds the UID, level and typed points that the overrides return; every instance is named
    // "Scripted".
    ScriptedVenueLocation(std::string uid, std::int64_t level, std::vector<nlohmann::json> points)
        : uid_(std::move(uid)), level_(level), points_(std::move(points)) {}
    std::string modelType() const override {
        return TWGenericModelSQLite::publishedClass()->modelTypeVenueLocation();
    }
    std::string modelUID() const override { return uid_; }
    std::string venueName() const override { return "Scripted"; }
    std::int64_t venueLocationLevelNumber() const override { return level_; }
    std::vector<nlohmann::json> venueLocationTypedGeoPoints() const override { return points_; }

  private:
    std::string uid_;
    std::int64_t level_;
    std::vector<nlohmann::json> points_;
};

// Builds one typed point with the given latitude and longitude values and category, which defaults
// to "entrance".
nlohmann::json typedPoint(nlohmann::json latitude, nlohmann::json longitude,
                          nlohmann::json category = "entrance") {
    return {
        {"geoPoint", {{kQVLLatitude, std::move(latitude)}, {kQVLLongitude, std::move(longitude)}}},
        {"pointCategory", std::move(category)}};
}

// A point's coordinate is read as doubleValue reads the platform's values: numbers and
// numeric text alike; anything else is 0.
TEST_P(NavigationModeTest, VenuePointCoordinatesAreNumbersOrNumericText) {
    struct Case {
        const char* what;
        nlohmann::json point;
        double latitude, longitude;
    };
    const Case cases[] = {
        {"numbers", typedPoint(47.4003, 8.5004), 47.4003, 8.5004},
        {"numeric text", typedPoint("47.4003", "8.5004"), 47.4003, 8.5004},
        {"text with white space, a sign and an exponent", typedPoint(" +47.4003", "\t85.004e-1"),
         47.4003, 8.5004},
        {"text that starts with a number", typedPoint("47.4003 N", "-8.5004deg"), 47.4003, -8.5004},
        {"text that is no number", typedPoint("north", ""), 0, 0},
        {"text of no finite number", typedPoint("nan", "1e999"), 0, 0},
        {"neither number nor text", typedPoint(nullptr, nlohmann::json::array({47})), 0, 0},
        {"no geoPoint", nlohmann::json{{"pointCategory", "entrance"}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view->setNavigationTargetVenueLocation(std::make_shared<ScriptedVenueLocation>(
            "venue", 1, std::vector<nlohmann::json>{c.point}));
        ASSERT_EQ(view->navigationTargets().size(), 1u);
        const auto& target = *view->navigationTargets().front();
        EXPECT_EQ(target.coordinate().latitude, c.latitude);
        EXPECT_EQ(target.coordinate().longitude, c.longitude);
        // The target's altitude is the venue's level, 1.
        EXPECT_EQ(target.altitude(), 1.0);
    }
}

TEST_P(NavigationModeTest, VenueTargetsAreTheEntrancesInTheirOrderElseEveryPoint) {
    const auto latitudes = [](const std::vector<cl::LocationPtr>& targets) {
        std::vector<double> values;
        for (const auto& target : targets) {
            values.push_back(target->coordinate().latitude);
        }
        return values;
    };
    struct Case {
        const char* what;
        std::vector<nlohmann::json> points;
        std::vector<double> latitudes;
    };
    // Only the exact text "entrance" counts: "Entrance", 7 and null are other categories.
    const Case cases[] = {
        {"two entrances among three others",
         {typedPoint(1, 1, "door"), typedPoint(2, 2), typedPoint(3, 3, "window"), typedPoint(4, 4),
          typedPoint(5, 5, nullptr)},
         {2, 4}},
        {"no entrance: every point",
         {typedPoint(1, 1, "door"), typedPoint(2, 2, "Entrance"), typedPoint(3, 3, 7)},
         {1, 2, 3}},
        {"points that are no dictionaries count as others at 0, 0",
         {nlohmann::json("entrance"), typedPoint(6, 6, "door")},
         {0, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto venue = std::make_shared<ScriptedVenueLocation>("venue", 2, c.points);
        view->setNavigationTargetVenueLocation(venue);
        EXPECT_EQ(latitudes(view->navigationTargets()), c.latitudes);
        EXPECT_EQ(view->navigationTargetVenueLocation(), venue);
        EXPECT_EQ(view->navigationBottomView()->targetLabel()->text(), "Scripted");
    }
}

// The venue's marker is the one whose model is the venue or has its UID, and while only
// targets are shown a venue marker of that UID stays visible wherever it stands.
TEST_P(ScriptedTaskNavigationTest, TheVenuesMarkerIsFoundAndShownByItsModelOrItsUID) {
    const auto makeVenue = [](const char* uid) -> TWGenericModelSQLitePtr {
        return std::make_shared<ScriptedVenueLocation>(
            uid, 0, std::vector<nlohmann::json>{typedPoint(47.4, 8.5)});
    };
    const auto venue = makeVenue("venue-7");
    // Each marker stands at (20, 30) on level 0 and carries the given model as its user info.
    const auto carrying = [](const TWGenericModelSQLitePtr& model) {
        auto marker = markerAt(20, 30, false);
        marker->setUserInfo(model);
        return marker;
    };
    const auto sameObject = carrying(venue);
    const auto sameUID = carrying(makeVenue("venue-7"));
    const auto otherUID = carrying(makeVenue("venue-8"));
    const auto markers = std::make_shared<OneLevelMarkers>();
    wendmoor->setMapMarkerDataSource(markers);
    view->setNavigationTargetVenueLocation(venue);
    struct Case {
        const char* what;
        std::vector<QVLIndoorMapsMarkerWrapperPtr> markers;
        QVLIndoorMapsMarkerWrapperPtr found;
    };
    // The marker carrying the venue object itself, or failing that one whose model has the venue's
    // UID, is found; a marker of another UID only gives none.
    const Case cases[] = {
        {"the venue itself", {otherUID, sameObject}, sameObject},
        {"another model with the venue's UID", {otherUID, sameUID}, sameUID},
        {"another venue only", {otherUID}, nullptr},
    };
    for (const auto& c : cases) {
        markers->markers = c.markers;
        EXPECT_EQ(view->navigationTargetMarker(), c.found) << c.what;
    }

    // Hiding non-targets takes effect once the route is active after the posted position.
    wendmoor->setHideNonTargetMarkersDuringNavigation(true);
    positiontest::postPosition(positionAt(10, 30, 0));
    ASSERT_TRUE(view->hasActiveNavigation());
    const auto venueMarker = QVLIndoorMapMarkerTarnwickVenueWrapper::create();
    venueMarker->setVenueLocationModel(makeVenue("venue-7"));
    const auto otherVenueMarker = QVLIndoorMapMarkerTarnwickVenueWrapper::create();
    otherVenueMarker->setVenueLocationModel(makeVenue("venue-8"));
    // A venue marker with the venue's UID stays visible wherever it stands, while one with another
    // UID is hidden.
    EXPECT_TRUE(view->markerIsVisible(*venueMarker));
    EXPECT_FALSE(view->markerIsVisible(*otherVenueMarker));
}

// Both suites run once per backend listed in kCoreViewBackends.
INSTANTIATE_TEST_SUITE_P(Backends, NavigationModeTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, ScriptedTaskNavigationTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);

}  // namespace
}  // namespace navigationtest
