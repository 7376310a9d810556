/*
 * Tests the markers layer of the indoor map view against every backend in kCoreViewBackends. It
 * covers loading markers per level from a data source, clustering, permanent markers, selection,
 * hiding, tap rules, centring, release and the bottom info sheet. ScriptedMarkerDataSource serves
 * scripted groups for each level and records the levels it is asked for, the state changes it is
 * told of and the markers the tap rule asks about. markerAt builds default markers north of a
 * fixed centre. MarkersViewTest runs on CoreViewFixture, which provides the public view wendmoor,
 * its internal view, a host listener and camera helpers, and attached() treats a marker as shown
 * when its backend marker belongs to that view's map. MarkersLevelChangeTest instead loads the
 * sample building into a window to exercise real level changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/Image.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersView.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"

namespace {

using coretest::CoreViewFixture;

// A data source serving scripted markers per level and recording what it is asked and told.
class ScriptedMarkerDataSource : public QVLIndoorMapsMapMarkerDataSource {
  public:
    // Records every request and returns a copy of that level's groups. Because operator[] inserts
    // an empty entry for an unscripted level, such a level yields no groups.
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) override {
        askedLevels.push_back(level);
        return groupsByLevel[level];
    }
    // When this is false, the view decides by its own rule whether a tapped marker is handled.
    bool respondsToShouldScrollToMarkerThatHasBeenTappedForWrapper() const override {
        return answersScroll;
    }
    bool shouldScrollToMarkerThatHasBeenTappedForWrapper(
        const QVLIndoorMapsMarkerWrapperPtr& marker) override {
        scrollQuestions.push_back(marker);
        return scrollAnswer;
    }
    // Always answers true, so the view reports every state change and the tests can check the full
    // sequence.
    bool respondsToDidChangeMarkerState() const override { return true; }
    // Changes are appended in the order the view reports them, which lets tests compare whole
    // sequences.
    void didChangeMarkerState(const QVLIndoorMapsMarkerWrapperPtr& marker) override {
        stateChanges.push_back(marker);
    }

    std::map<std::int64_t, QVLIndoorMapMarkerGroups> groupsByLevel;
    std::vector<std::int64_t> askedLevels;
    std::vector<QVLIndoorMapsMarkerWrapperPtr> stateChanges;
    // The markers the tap rule asked about.
    std::vector<QVLIndoorMapsMarkerWrapperPtr> scrollQuestions;
    bool answersScroll = false;
    bool scrollAnswer = true;
};

constexpr cl::LocationCoordinate2D kCentre{48.137, 11.575};

// northOffset is in degrees of latitude, where 0.001 is roughly 111 m. Markers default to level 1.
QVLIndoorMapDefaultMarkerWrapperPtr markerAt(double northOffset, std::int64_t level = 1,
                                             QVLIndoorMapMarkerState state = 0) {
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setMarkerPosition({kCentre.latitude + northOffset, kCentre.longitude});
    marker->setMarkerLevelNumber(level);
    marker->setMarkerState(state);
    return marker;
}

// A host's own marker class: its position stays in the model until the layer shows it.
class PositionInModelMarker final : public QVLIndoorMapsMarkerWrapper {
  public:
    // Reports a constant state and visibility and ignores the setters, so neither selection nor
    // hiding changes this marker.
    QVLIndoorMapMarkerState markerState() const override { return 0; }
    void setMarkerState(QVLIndoorMapMarkerState) override {}
    QVLIndoorMapMarkerVisibility markerVisibility() const override { return 0; }
    void setMarkerVisibility(QVLIndoorMapMarkerVisibility) override {}
    cl::LocationCoordinate2D markerPosition() const override { return position; }
    void setMarkerPosition(cl::LocationCoordinate2D markerPosition) override {
        position = markerPosition;
    }
    // The level is fixed at 1, the level the fixture shows.
    std::int64_t markerLevelNumber() const override { return 1; }
    void setMarkerLevelNumber(std::int64_t) override {}
    std::any userInfo() const override { return {}; }
    void setUserInfo(std::any) override {}
    // Keeps the backend marker the view attaches, so a test can check that a later run reuses the
    // same object.
    QVLIndoorMapSDKMarkerWrapperPtr mapImplementationMarker() const override { return adapter; }
    void setMapImplementationMarker(QVLIndoorMapSDKMarkerWrapperPtr marker) override {
        adapter = std::move(marker);
    }
    // An icon, so that the engine puts the marker into its scene.
    bool respondsToSetImageForMarker() const override { return true; }
    void setImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        // 40 by 40 pixels at scale 2, which is a 20-point square.
        marker->setIcon(gfx::Image::filled(40, 40, {200, 0, 0, 255}, 2.0));
    }

    cl::LocationCoordinate2D position{};
    QVLIndoorMapSDKMarkerWrapperPtr adapter;
};

class MarkersViewTest : public CoreViewFixture {
  protected:
    void SetUp() override {
        CoreViewFixture::SetUp();
        // The data source is in place before the first camera rest and before readiness, so the
        // first load can already reach it.
        wendmoor->setMapMarkerDataSource(dataSource);
        // The corners of a plan around the markers: at every camera rest the core keeps the
        // camera target inside the shown plan, and without corners that is the point (0, 0).
        view->setSouthWestLevelPlanCoordinate({kCentre.latitude - 0.01, kCentre.longitude - 0.01});
        view->setNorthEastLevelPlanCoordinate({kCentre.latitude + 0.01, kCentre.longitude + 0.01});
        restAt(kCentre, 18);
        view->setCurrentLevelNumber(1);
        // Readiness is set last. Until it is set, reloads do not ask the data source, as
        // NothingLoadsBeforeTheViewIsReady checks.
        view->setReadyToAnimateCameraRotationAndViewingAngleUpdates(true);
    }

    // A detached backend marker has no map view, and one that has been let go is null. Both count
    // as not shown.
    bool attached(const QVLIndoorMapsMarkerWrapperPtr& marker) const {
        const auto adapter = marker->mapImplementationMarker();
        return adapter && adapter->mapView() && adapter->mapView() == view->mapViewWrapper();
    }

    std::shared_ptr<ScriptedMarkerDataSource> dataSource =
        std::make_shared<ScriptedMarkerDataSource>();
};

TEST_P(MarkersViewTest, EveryReloadAsksTheDataSourceAndShowsVisibleMarkersOneByOne) {
    wendmoor->setEnableMarkerClustering(false);
    const auto shown = markerAt(0.0);
    const auto hidden = markerAt(0.001);
    hidden->setMarkerVisibility(QVLIndoorMapMarkerVisibilityHidden);
    // The null entry stands for a host mistake that the view has to tolerate.
    dataSource->groupsByLevel[1] = {{"shops", {shown, hidden, nullptr}}};

    wendmoor->updateMarkersForCurrentLevel();
    wendmoor->updateMarkersForCurrentLevel();
    // Each reload asks again; nothing is cached between the two calls.
    EXPECT_EQ(dataSource->askedLevels, (std::vector<std::int64_t>{1, 1}));
    EXPECT_TRUE(attached(shown));
    EXPECT_FALSE(attached(hidden));
    // The host's null entry was dropped.
    ASSERT_EQ(view->unclusteredMarkerWrapperModelsForCurrentLevel().size(), 1u);
    // The stored group keeps the hidden marker as well, so only the null entry is dropped.
    EXPECT_EQ(view->unclusteredMarkerWrapperModelsForCurrentLevel()[0].second.size(), 2u);

    // Hiding takes it off at the next pass, showing puts it back.
    shown->setMarkerVisibility(QVLIndoorMapMarkerVisibilityHidden);
    // This re-reads visibility and reclusters without asking the data source again.
    wendmoor->updateClusteringForMarkersForCurrentLevel();
    EXPECT_FALSE(attached(shown));
    shown->setMarkerVisibility(QVLIndoorMapMarkerVisibilityVisible);
    wendmoor->updateClusteringForMarkersForCurrentLevel();
    EXPECT_TRUE(attached(shown));

    // A reload lets the old markers go.
    dataSource->groupsByLevel[1] = {};
    wendmoor->updateMarkersForCurrentLevel();
    // After a reload without it, the old marker has no backend marker left, not just a detached
    // one.
    EXPECT_FALSE(shown->mapImplementationMarker());
}

TEST_P(MarkersViewTest, NothingLoadsBeforeTheViewIsReady) {
    view->setReadyToAnimateCameraRotationAndViewingAngleUpdates(false);
    wendmoor->updateMarkersForCurrentLevel();
    EXPECT_TRUE(dataSource->askedLevels.empty());
}

TEST_P(MarkersViewTest, ClusteringShowsOneRootForStackedMarkers) {
    const auto a = markerAt(0.0);
    const auto b = markerAt(0.0);
    // The higher priority makes b the root of the stack, so b alone is shown and carries the count
    // of 2.
    b->setMarkerPriority(5);
    dataSource->groupsByLevel[1] = {{"shops", {a, b}}};
    wendmoor->updateMarkersForCurrentLevel();
    EXPECT_TRUE(attached(b));
    EXPECT_FALSE(attached(a));
    EXPECT_EQ(b->clusterCount(), 2);

    // Switching clustering off shows both one by one.
    wendmoor->setEnableMarkerClustering(false);
    EXPECT_TRUE(attached(a));
    EXPECT_TRUE(attached(b));
    EXPECT_EQ(b->clusterCount(), 1);
}

TEST_P(MarkersViewTest, CameraRestReclustersAtANewZoom) {
    // Two markers 30 m apart: clustered far out, apart close in.
    const auto a = markerAt(0.0);
    const auto b = markerAt(0.0003);
    dataSource->groupsByLevel[1] = {{"shops", {a, b}}};
    restAt(kCentre, 14.5);
    wendmoor->updateMarkersForCurrentLevel();
    // At zoom 14.5 the two form one cluster, so exactly one of them is shown, whichever it is.
    EXPECT_NE(attached(a), attached(b));
    // A camera rest alone reclusters the markers that are already loaded, with no reload.
    restAt(kCentre, 20);
    EXPECT_TRUE(attached(a));
    EXPECT_TRUE(attached(b));
}

TEST_P(MarkersViewTest, PermanentMarkersStayAcrossLevelsAndReloads) {
    const auto ofLevel2 = markerAt(0.0, 2);
    wendmoor->addPermanentMarker(ofLevel2);
    // Adding the same marker twice leaves a single entry, as the group size of 1 below shows.
    wendmoor->addPermanentMarker(ofLevel2);
    // The marker belongs to level 2, so it stays off the map while level 1 is shown.
    EXPECT_FALSE(attached(ofLevel2));

    view->setCurrentLevelNumber(2);
    // Changing the level alone does not attach anything; the marker appears once markers are
    // loaded for that level.
    wendmoor->updateMarkersForCurrentLevel();
    EXPECT_TRUE(attached(ofLevel2));
    wendmoor->updateMarkersForCurrentLevel();
    EXPECT_TRUE(attached(ofLevel2));
    const auto& groups = view->unclusteredMarkerWrapperModelsForCurrentLevel();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].first, kQVLWendmoorPermanentMarkers);
    EXPECT_EQ(groups[0].second.size(), 1u);

    // Three permanent markers removed at once are all taken off the map.
    const auto second = markerAt(0.001, 2);
    const auto third = markerAt(0.002, 2);
    wendmoor->addPermanentMarker(second);
    wendmoor->addPermanentMarker(third);
    wendmoor->removeAllPermanentMarkers();
    for (const auto& marker : {ofLevel2, second, third}) {
        EXPECT_FALSE(attached(marker));
        // Let go of, not only detached: the map marker's user data would keep the model.
        EXPECT_FALSE(marker->mapImplementationMarker());
    }
    // The permanent group remains in place but is empty.
    EXPECT_TRUE(view->unclusteredMarkerWrapperModelsForCurrentLevel()[0].second.empty());
}

TEST_P(MarkersViewTest, SelectionTellsTheDataSourceOfEveryChange) {
    const auto normal = markerAt(0.0);
    const auto selected = markerAt(0.001, 1, QVLIndoorMapMarkerStateSelected);
    const auto notSelectable = markerAt(0.002, 1, QVLIndoorMapMarkerStateNotSelectable);
    dataSource->groupsByLevel[1] = {{"a", {normal, selected}}, {"b", {notSelectable}}};
    wendmoor->updateMarkersForCurrentLevel();

    // Selecting one marker deselects the previously selected one. The data source hears first of
    // the newly selected marker and then of the deselected one.
    wendmoor->selectMarkerAtCurrentLevel(normal);
    EXPECT_EQ(normal->markerState(), QVLIndoorMapMarkerStateSelected);
    EXPECT_EQ(selected->markerState(), QVLIndoorMapMarkerStateNormal);
    EXPECT_EQ(dataSource->stateChanges,
              (std::vector<QVLIndoorMapsMarkerWrapperPtr>{normal, selected}));

    dataSource->stateChanges.clear();
    // A marker that is not selectable stays as it is, yet the current selection is still cleared
    // and reported.
    wendmoor->selectMarkerAtCurrentLevel(notSelectable);
    EXPECT_EQ(notSelectable->markerState(), QVLIndoorMapMarkerStateNotSelectable);
    EXPECT_EQ(normal->markerState(), QVLIndoorMapMarkerStateNormal);
    EXPECT_EQ(dataSource->stateChanges, (std::vector<QVLIndoorMapsMarkerWrapperPtr>{normal}));

    dataSource->stateChanges.clear();
    // Selecting null changes nothing when nothing is selected, so nothing is reported.
    wendmoor->selectMarkerAtCurrentLevel(nullptr);
    EXPECT_TRUE(dataSource->stateChanges.empty());
}

TEST_P(MarkersViewTest, HideAllExceptOneThenShowAll) {
    wendmoor->setEnableMarkerClustering(false);
    const auto keep = markerAt(0.0);
    const auto other = markerAt(0.001);
    const auto permanent = markerAt(0.002);
    dataSource->groupsByLevel[1] = {{"a", {keep, other}}};
    wendmoor->updateMarkersForCurrentLevel();
    // Added after the reload, so the hide below must also reach markers outside the data source's
    // groups.
    wendmoor->addPermanentMarker(permanent);

    wendmoor->hideAllMarkersOnCurrentLevelExcept(keep);
    EXPECT_TRUE(attached(keep));
    EXPECT_FALSE(attached(other));
    EXPECT_FALSE(attached(permanent));
    // Hiding works by setting each marker's visibility, not only by detaching it.
    EXPECT_EQ(permanent->markerVisibility(), QVLIndoorMapMarkerVisibilityHidden);

    wendmoor->setAllMarkersVisibleForCurrentLevel();
    for (const auto& marker : {keep, other, permanent}) {
        EXPECT_TRUE(attached(marker));
    }
}

TEST_P(MarkersViewTest, TapRules) {
    struct Case {
        const char* what;
        QVLIndoorMapMarkerState state;
        bool answersScroll;
        bool scrollAnswer;
        bool handled;
        // Whether the camera automation pauses as for a user moving the map.
        bool pausesCamera;
    };
    // Not selectable is always handled. With no host answer, a normal marker is handled and a
    // selected one is not. When the host answers, a host that scrolls leaves the tap unhandled and
    // pauses the camera as for a user gesture, and a host that keeps the camera has the tap
    // handled.
    const Case cases[] = {
        {"not selectable", QVLIndoorMapMarkerStateNotSelectable, true, true, true, false},
        {"normal, own rule", QVLIndoorMapMarkerStateNormal, false, true, true, false},
        {"selected, own rule", QVLIndoorMapMarkerStateSelected, false, true, false, false},
        {"host scrolls", QVLIndoorMapMarkerStateNormal, true, true, false, true},
        {"host keeps the camera", QVLIndoorMapMarkerStateSelected, true, false, true, false},
    };
    wendmoor->setEnableMarkerClustering(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto marker = markerAt(0.0, 1, c.state);
        dataSource->groupsByLevel[1] = {{"a", {marker}}};
        // The reload runs before the answers are set; only the tap consults them.
        wendmoor->updateMarkersForCurrentLevel();
        dataSource->answersScroll = c.answersScroll;
        dataSource->scrollAnswer = c.scrollAnswer;
        host->events.clear();
        ASSERT_FALSE(view->userIsInteractingWithMapView());
        EXPECT_EQ(view->mapViewDidTapMarker(marker->mapImplementationMarker()), c.handled);
        // Taps on data source markers never reach the host listener, whatever the rule.
        EXPECT_TRUE(host->events.empty());
        // The tap rule never changes the marker's state.
        EXPECT_EQ(marker->markerState(), c.state);
        EXPECT_EQ(view->userIsInteractingWithMapView(), c.pausesCamera);
        if (c.pausesCamera) {
            EXPECT_FALSE(view->cameraUpdateHandler()->animationActive());
        }
        // The pause ends after the interaction time-out.
        dispatch::RunLoop::main().runFor(1.0);
    }

    // The position marker is not handled and the host is not told; any other backend
    // marker reaches the host.
    view->marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    host->events.clear();
    EXPECT_EQ(view->mapViewDidTapMarker(view->marker), false);
    EXPECT_TRUE(host->events.empty());
    // Any other backend marker that is not the view's own is passed on to the host.
    view->mapViewDidTapMarker(QVLIndoorMapSDKWrapperHelper::createMarker());
    EXPECT_EQ(host->events, std::vector<std::string>{"didTapMarker"});
}

TEST_P(MarkersViewTest, CentringMovesTheCameraToEveryMarkerAndTapsOnlyOnesWithAMapMarker) {
    // A selected marker in every situation a level change may find it in; the camera rests
    // elsewhere before each is centred.
    const auto shownThenHidden = markerAt(0.001, 1, QVLIndoorMapMarkerStateSelected);
    const auto neverShown = markerAt(0.002, 1, QVLIndoorMapMarkerStateSelected);
    neverShown->setMarkerVisibility(QVLIndoorMapMarkerVisibilityHidden);
    // Stacked under a marker of higher priority: at the top zoom, where a selected marker
    // is not taken first, it is held in that marker's cluster.
    const auto inACluster = markerAt(0.003, 1, QVLIndoorMapMarkerStateSelected);
    const auto clusterRoot = markerAt(0.003);
    clusterRoot->setMarkerPriority(5);
    const auto shown = markerAt(0.004, 1, QVLIndoorMapMarkerStateSelected);
    dataSource->groupsByLevel[1] = {
        {"a", {shownThenHidden, neverShown, inACluster, clusterRoot, shown}}};
    wendmoor->updateMarkersForCurrentLevel();
    ASSERT_TRUE(attached(inACluster));
    shownThenHidden->setMarkerVisibility(QVLIndoorMapMarkerVisibilityHidden);
    // At the top zoom the hidden marker is taken off, and the selected marker is folded into the
    // higher-priority root's cluster.
    restAt(kCentre, view->maxZoomLevel());
    ASSERT_FALSE(attached(shownThenHidden));
    ASSERT_FALSE(attached(inACluster));
    ASSERT_TRUE(attached(clusterRoot));
    // A host answer is set, so every run of the tap rule is recorded as a scroll question.
    dataSource->answersScroll = true;

    struct Case {
        const char* what;
        QVLIndoorMapsMarkerWrapperPtr marker;
        bool tapRuleRuns;
    };
    // Only the never-shown marker lacks a backend marker, so it is the only case where the tap
    // rule is skipped. The camera is still expected to centre on every marker.
    const Case cases[] = {
        {"hidden after it was shown", shownThenHidden, true},
        {"never shown", neverShown, false},
        {"held in another cluster", inACluster, true},
        {"shown", shown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resting back at the centre before each case makes every centring a real camera move.
        restAt(kCentre, view->maxZoomLevel());
        dataSource->scrollQuestions.clear();
        host->events.clear();
        view->centerMapAroundMarker(c.marker);
        EXPECT_NEAR(camera()->target().latitude, c.marker->markerPosition().latitude, 1e-7);
        EXPECT_NEAR(camera()->target().longitude, c.marker->markerPosition().longitude, 1e-7);
        EXPECT_EQ(dataSource->scrollQuestions.size(), c.tapRuleRuns ? 1u : 0u);
        EXPECT_EQ(std::count(host->events.begin(), host->events.end(), "didTapMarker"), 0);
    }
}

TEST_P(MarkersViewTest, ARootThatMovedAppearsAtItsNewPlaceAtTheNextRun) {
    const auto marker = std::make_shared<PositionInModelMarker>();
    marker->position = {kCentre.latitude + 0.001, kCentre.longitude};
    dataSource->groupsByLevel[1] = {{"a", {marker}}};
    wendmoor->updateMarkersForCurrentLevel();
    const auto adapter = marker->adapter;
    ASSERT_TRUE(attached(marker));
    // Gives any placement animation time to finish before the marker is moved.
    dispatch::RunLoop::main().runFor(1.0);

    // Moved in the model only; a camera rest at another zoom runs the clustering with the
    // marker as a root again. It stands at its new place at once, not gliding there.
    const cl::LocationCoordinate2D moved{kCentre.latitude + 0.002, kCentre.longitude + 0.001};
    marker->position = moved;
    const auto map = view->mapViewWrapper();
    // Setting the camera and then reporting idle stands in for a user's camera rest at zoom 19.
    map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(kCentre, 19));
    view->mapViewIdleAtCamera(map->camera());
    ASSERT_TRUE(attached(marker));
    // The same backend marker object is reused and moved, not replaced.
    EXPECT_EQ(marker->adapter, adapter);
    EXPECT_NEAR(adapter->position().latitude, moved.latitude, 1e-9);
    EXPECT_NEAR(adapter->position().longitude, moved.longitude, 1e-9);
    // A second later it is still at the new place, which shows it jumped there rather than being
    // animated.
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_NEAR(adapter->position().latitude, moved.latitude, 1e-9);

    // A root that did not move keeps its place through a run as well.
    map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(kCentre, 18));
    view->mapViewIdleAtCamera(map->camera());
    EXPECT_TRUE(attached(marker));
    EXPECT_NEAR(adapter->position().latitude, moved.latitude, 1e-9);
}

TEST_P(MarkersViewTest, ReleasingTheViewLetsEveryMarkerGo) {
    const auto clustered = markerAt(0.0);
    const auto permanent = markerAt(0.001);
    dataSource->groupsByLevel[1] = {{"a", {clustered}}};
    wendmoor->updateMarkersForCurrentLevel();
    wendmoor->addPermanentMarker(permanent);
    const auto clusteredAdapter = clustered->mapImplementationMarker();
    const auto permanentAdapter = permanent->mapImplementationMarker();
    ASSERT_TRUE(clusteredAdapter && permanentAdapter);

    // The view is detached and both owners are dropped before the run loop drains work that may
    // still refer to them.
    wendmoor->removeFromSuperview();
    view.reset();
    wendmoor.reset();
    dispatch::RunLoop::main().runFor(0.1);
    for (const auto& [marker, adapter] :
         {std::pair{clustered, clusteredAdapter}, std::pair{permanent, permanentAdapter}}) {
        EXPECT_FALSE(marker->mapImplementationMarker());
        EXPECT_FALSE(adapter->mapView());
        // Cleared user data means the backend marker no longer holds on to the model.
        EXPECT_FALSE(adapter->userData().has_value());
    }
}

TEST_P(MarkersViewTest, TheSheetLiesAboveANewLevelSwitcher) {
    wendmoor->setEnableLevelSwitcher(true);
    view->createNewLevelSwitcher();
    const auto control = view->internalLevelSwitcher();
    ASSERT_TRUE(control);
    const auto sheet = view->markerInfoBottomView();
    ASSERT_TRUE(sheet);
    // The switcher's part that is the layer's own subview.
    std::shared_ptr<ui::View> part = control;
    // Climbs the superview chain until it reaches the direct child of the layer view.
    while (part && part->superview() != view) {
        part = part->superview();
    }
    ASSERT_TRUE(part);
    const auto& subviews = view->subviews();
    const auto at = [&](const std::shared_ptr<ui::View>& v) {
        return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
    };
    // A higher index in subviews means drawn later, so the sheet lies above the switcher.
    EXPECT_GT(at(sheet), at(part));
}

// A public view in a window showing the sample building's levels.
class MarkersLevelChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tarnwick::Controller::shared()->reset();
        auto loaded =
            tarnwick::Controller::shared()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        // On failure the loader's error is printed.
        ASSERT_TRUE(loaded) << loaded.error;
        window = ui::Window::create({0, 0, 320, 480});
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        // The data source and listener are set after the view is in the window and laid out.
        wendmoor->setMapMarkerDataSource(dataSource);
        wendmoor->setMapViewEventDelegate(host);
    }
    void TearDown() override {
        wendmoor->removeFromSuperview();
        wendmoor.reset();
        window.reset();
        // Drains delayed work, such as fades and time-outs, before the controller is reset for the
        // next test.
        dispatch::RunLoop::main().runFor(1.0);
        tarnwick::Controller::shared()->reset();
    }

    void showLevel(std::int64_t level) {
        // Shared with the completion, which may still be waiting when an assertion ends the test.
        const auto done = std::make_shared<bool>(false);
        ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(level, QVLLevelPlanFittingBehaviourFitBounds,
                                                       [done] { *done = true; }));
        // In a window the new plan fades in on the run loop's clock, and the completion
        // runs when the fade ends: time has to move, not only the queue.
        for (int step = 0; step < 100 && !*done; ++step) {
            dispatch::RunLoop::main().runFor(0.05);
        }
        ASSERT_TRUE(*done);
        // Gives the work started by the completion, such as loading markers and moving the camera,
        // time to finish.
        dispatch::RunLoop::main().runFor(1.0);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<ScriptedMarkerDataSource> dataSource =
        std::make_shared<ScriptedMarkerDataSource>();
    std::shared_ptr<coretest::RecordingHostListener> host =
        std::make_shared<coretest::RecordingHostListener>();
};

TEST_F(MarkersLevelChangeTest, ALevelChangeDeselectsTheOldLevelAndCentresOnDeliveredSelection) {
    const auto oldMarker = markerAt(0.0, 0);
    dataSource->groupsByLevel[0] = {{"a", {oldMarker}}};
    showLevel(0);
    ASSERT_FALSE(dataSource->askedLevels.empty());
    EXPECT_EQ(dataSource->askedLevels.back(), 0);
    wendmoor->selectMarkerAtCurrentLevel(oldMarker);
    // Cleared so that only changes caused by the level change are checked.
    dataSource->stateChanges.clear();

    const auto camera = wendmoor->mapViewWrapper()->camera();
    const cl::LocationCoordinate2D target{camera->target().latitude + 0.0002,
                                          camera->target().longitude};
    const auto delivered = QVLIndoorMapDefaultMarkerWrapper::create();
    delivered->setMarkerPosition(target);
    delivered->setMarkerLevelNumber(1);
    delivered->setMarkerState(QVLIndoorMapMarkerStateSelected);
    // Selected but hidden, after the shown one: it has no map marker, yet the camera ends
    // centred on it; only the tap rule, which would report a tap on no marker, skips it.
    const cl::LocationCoordinate2D hiddenTarget{target.latitude - 0.0001, target.longitude};
    const auto hiddenSelected = QVLIndoorMapDefaultMarkerWrapper::create();
    hiddenSelected->setMarkerPosition(hiddenTarget);
    hiddenSelected->setMarkerLevelNumber(1);
    hiddenSelected->setMarkerState(QVLIndoorMapMarkerStateSelected);
    hiddenSelected->setMarkerVisibility(QVLIndoorMapMarkerVisibilityHidden);
    dataSource->groupsByLevel[1] = {{"a", {delivered, hiddenSelected}}};
    dataSource->answersScroll = true;
    wendmoor->setEnableMarkerClustering(false);
    host->events.clear();
    showLevel(1);

    EXPECT_EQ(oldMarker->markerState(), QVLIndoorMapMarkerStateNormal);
    // Only the old level's marker is reported; the new level's markers arrive already selected.
    EXPECT_EQ(dataSource->stateChanges, std::vector<QVLIndoorMapsMarkerWrapperPtr>{oldMarker});
    EXPECT_EQ(dataSource->askedLevels.back(), 1);
    // The camera ends on the hidden marker, because it comes after the shown one in the group.
    EXPECT_NEAR(wendmoor->mapViewWrapper()->camera()->target().latitude, hiddenTarget.latitude,
                1e-6);
    // The tap rule ran on the shown marker only.
    EXPECT_EQ(dataSource->scrollQuestions, std::vector<QVLIndoorMapsMarkerWrapperPtr>{delivered});
    EXPECT_EQ(std::count(host->events.begin(), host->events.end(), "didTapMarker"), 0);
}

// A host's sheet that records what the layer tells it.
class HostSheet : public ui::View, public QVLIndoorMapMarkerInfoBottomViewType {
  public:
    // Getters always return null; the test reads the calls list instead.
    TWGenericModelSQLitePtr venueModel() const override { return nullptr; }
    void setVenueModel(const TWGenericModelSQLitePtr& venue) override {
        calls.push_back(venue ? "venue" : "no venue");
    }
    TWGenericModelSQLitePtr venueLocationModel() const override { return nullptr; }
    void setVenueLocationModel(const TWGenericModelSQLitePtr& location) override {
        calls.push_back(location ? "location" : "no location");
    }
    bool respondsToWillToggleMarkerInfoBottomView() const override { return true; }
    void willToggleMarkerInfoBottomView(bool show) override {
        calls.push_back(show ? "will show" : "will hide");
    }
    std::vector<std::string> calls;
};

TEST_P(MarkersViewTest, TheSheetSlidesInAndOutWithTheHostsAnimationBlock) {
    // Shared with the block, which the public view keeps beyond the test.
    const auto blockCalls = std::make_shared<std::vector<bool>>();
    wendmoor->setMarkerInfoBottomViewAnimationBlock(
        [blockCalls](bool shown) { blockCalls->push_back(shown); });
    const auto sheet = ui::View::make<HostSheet>(cg::Rect{});
    view->addMarkerDetailBottomView(sheet, 64.0);
    window->layoutIfNeeded();
    EXPECT_TRUE(sheet->isHidden());
    // Before the first toggle the sheet sits hidden, just below the bottom edge of the view.
    EXPECT_DOUBLE_EQ(sheet->frame().origin.y, view->bounds().size.height);
    EXPECT_EQ(view->markerInfoBottomView(), sheet);

    struct Step {
        const char* what;
        bool show;
        std::vector<bool> blockCalls;
        std::vector<std::string> sheetCalls;
        bool hiddenAfter;
    };
    // The animation block runs only on a real change of state, and the sheet hears of every
    // toggle. Each hide also clears the location and then the venue, even when the sheet is
    // already hidden.
    const Step steps[] = {
        {"show", true, {true}, {"will show"}, false},
        {"show while shown: only unhidden", true, {}, {"will show"}, false},
        {"hide", false, {false}, {"will hide", "no location", "no venue"}, true},
        {"hide while hidden: models cleared at once",
         false,
         {},
         {"will hide", "no location", "no venue"},
         true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        blockCalls->clear();
        sheet->calls.clear();
        view->toggleMarkerInfoBottomView(step.show);
        // The block is checked before the run loop runs, so it must be called synchronously within
        // the toggle.
        EXPECT_EQ(*blockCalls, step.blockCalls);
        dispatch::RunLoop::main().runFor(1.0);
        window->layoutIfNeeded();
        EXPECT_EQ(sheet->calls, step.sheetCalls);
        EXPECT_EQ(sheet->isHidden(), step.hiddenAfter);
        // When shown, the sheet's top is 64 points above the view's bottom; when hidden, it lies
        // at the bottom edge.
        const double expectedTop = view->bounds().size.height - (step.show ? 64.0 : 0.0);
        EXPECT_DOUBLE_EQ(sheet->frame().origin.y, expectedTop);
    }
}

// Runs every MarkersViewTest once per backend, naming each run with backendName.
INSTANTIATE_TEST_SUITE_P(Backends, MarkersViewTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace
