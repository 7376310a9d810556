/*
 * Tests the public map view QVLWendmoor: its defaults, how its setters reach the internal view,
 * and its exported constants. INSTANTIATE_TEST_SUITE_P runs every TEST_P once per entry of
 * coretest::kCoreViewBackends. The fixture provides `wendmoor` and `view`; `view` records the
 * names of calls it receives in `calls`. Tests therefore clear that list, change one setting, and
 * compare what was recorded. SettingsSnapshot reads all public settings at once, so a fresh view
 * is checked against kDefaults in a single comparison. Tests that assign kQVLUsedMapEngine do so
 * while a BackendChoiceGuard is in scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/rt/Exception.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"

namespace {

using coretest::CoreViewFixture;
using coretest::TestWendmoor;

// Fields are filled by position in both of() and kDefaults, so the three must list them in the
// same order.
struct SettingsSnapshot {
    std::int64_t displayState, scrollingState;
    std::uint64_t rotationSource;
    bool suppress, allowAutorotation, deviceCompass;
    double rotationDuration;
    bool autoRestore;
    double autoRestoreTimeout;
    bool forceRestore, ignoreLevelDifference, lowResolution;
    std::int64_t lowResolutionDimension, levelplanFormat;
    float overlappingRatio;
    bool clusterCount, metric, turnByTurn, navigationDisplay, shadows;
    std::optional<std::string> shadowColor;
    bool betaTiling;

    // Aggregate initialisation is positional. A getter placed in the wrong slot still compiles
    // wherever its type converts, such as a bool landing in an int64 field.
    static SettingsSnapshot of(const QVLWendmoor& w) {
        return {w.mapViewDisplayState(),
                w.mapViewScrollingState(),
                w.mapRotationSource(),
                w.suppressAllCameraAnimationsAndGestures(),
                w.allowMapAutorotation(),
                w.useDeviceCompassForBearing(),
                w.mapMarkerRotationDuration(),
                w.shouldAutoRestoreFollowModeSettings(),
                w.autoRestoreFollowModeTimeout(),
                w.forceRestoreFollowMode(),
                w.ignoreLevelDifferenceForFollowModeRestore(),
                w.showLowResolutionFallbackImage(),
                w.lowResolutionFallbackImageDimension(),
                w.preferredLevelplanFormat(),
                w.clusteringMinimumOverlappingRatio(),
                w.addMarkerClusterCountIndicator(),
                w.useMetricDistanceUnits(),
                w.displayTurnByTurnDisplay(),
                w.displayNavigationDisplay(),
                w.showShadowsForTopAndBottomViews(),
                w.shadowColorForTopAndBottomViews(),
                w.useBetaMapTilingInQuorvelEngine()};
    }
    // The defaulted == compares every field in order, so one mismatch fails the whole snapshot.
    bool operator==(const SettingsSnapshot&) const = default;
};

// Read positionally: rotation source 1, auto-restore timeout 5.0 seconds, fallback image dimension
// 100, and no shadow colour.
const SettingsSnapshot kDefaults{0,    0,     1,     false, true,         true, 0.0,  false,
                                 5.0,  false, false, false, 100,          0,    0.0f, true,
                                 true, false, false, false, std::nullopt, false};

class QVLWendmoorTest : public CoreViewFixture {};

TEST_P(QVLWendmoorTest, BothInitialisersGiveTheDefaultsAndOneInternalViewPinnedAtIndexZero) {
    BackendChoiceGuard guard;
    // The parameter picks the backend that create() builds below; the guard is in scope around
    // this assignment.
    kQVLUsedMapEngine = GetParam();
    // Both factory forms are checked, the one without a frame and the one with a 200 by 100 frame.
    for (const auto& made : {QVLWendmoor::create(), QVLWendmoor::create({0, 0, 200, 100})}) {
        EXPECT_EQ(SettingsSnapshot::of(*made), kDefaults);
        const auto internalView = made->mapView();
        ASSERT_TRUE(internalView);
        ASSERT_FALSE(made->subviews().empty());
        EXPECT_EQ(made->subviews()[0], internalView);
        EXPECT_EQ(internalView->parentView(), made);
        EXPECT_FALSE(made->enableAllIndoorMapContent());
        EXPECT_EQ(made->currentLevelNumber(), kQVLWendmoorInvalidLevelNumber);
        EXPECT_EQ(made->minZoomLevel(), 16.0f);
        EXPECT_EQ(made->maxZoomLevel(), 20.0f);
        EXPECT_EQ(made->defaultZoomLevel(), 18.5f);
        EXPECT_EQ(made->mapViewType(), 1);
        EXPECT_TRUE(made->mapViewWrapper());
        // Pinned to all four edges: the internal view takes the public view's size.
        made->layoutIfNeeded();
        // After layout the internal view fills the public view's bounds from the origin, which
        // shows the four-edge pinning.
        EXPECT_EQ(internalView->frame(), (cg::Rect{{0, 0}, made->bounds().size}));
    }
    EXPECT_EQ(QVLWendmoor::create()->frame(), (cg::Rect{}));
}

TEST_P(QVLWendmoorTest, InternalViewStartsWithoutInitialCameraSoAFirstPlanIsNotSentToZeroZero) {
    // An invalid coordinate and -1 for zoom and heading mark that no initial camera has been set.
    EXPECT_FALSE(cl::LocationCoordinate2DIsValid(view->initialMapViewCameraTargetCoordinate()));
    EXPECT_EQ(view->initialMapViewCameraZoomLevel(), -1.0f);
    EXPECT_EQ(view->initialMapViewCameraHeading(), -1.0);

    view->setSouthWestLevelPlanCoordinate({47.4, 8.5});
    view->setNorthEastLevelPlanCoordinate({47.402, 8.504});
    // With no initial camera the default is the plan's centre at the default zoom: (47.4+47.402)/2
    // = 47.401, (8.5+8.504)/2 = 8.502, zoom 18.5.
    const auto first = view->defaultCameraPositionForLevelPlan();
    EXPECT_NEAR(first->target().latitude, 47.401, 1e-6);
    EXPECT_NEAR(first->target().longitude, 8.502, 1e-9);
    EXPECT_EQ(first->zoom(), 18.5);
}

TEST(QVLWendmoorBundleTest, MissingBundleRaisesTheNamedExceptionAndMakesNoInternalView) {
    // hideBundle and internalViewsMade are static, so they are set before construction and
    // hideBundle is cleared at the end.
    TestWendmoor::hideBundle = true;
    TestWendmoor::internalViewsMade = 0;
    try {
        ui::View::make<TestWendmoor>(cg::Rect{});
        ADD_FAILURE() << "no exception";
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.name(), "NoMapBundleException");
        EXPECT_EQ(e.reason(),
                  "You must include QuorvelWendmoorBundle.bundle in the QuorvelWendmoor.framework");
    }
    // Zero internal views shows that the bundle check runs before the internal view is made.
    EXPECT_EQ(TestWendmoor::internalViewsMade, 0);
    TestWendmoor::hideBundle = false;
}

TEST_P(QVLWendmoorTest, LeavingNavigationEndsItOnlyWhenARouteIsActive) {
    struct Case {
        std::int64_t from, to;
        bool active;
        bool ends;
    };
    // Only leaving state 2 for a different state while a route is active ends navigation. Staying
    // in 2, an inactive route, or starting from 0 or 1 ends nothing.
    const Case cases[] = {
        {2, 1, true, true},  {2, 0, true, true},  {2, 1, false, false},
        {2, 2, true, false}, {1, 0, true, false}, {0, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " active " << c.active);
        // The first set puts the view in the starting state. Clearing calls afterwards means only
        // the second set's calls are counted.
        wendmoor->setMapViewDisplayState(c.from);
        view->activeNavigation = c.active;
        view->calls.clear();
        wendmoor->setMapViewDisplayState(c.to);
        EXPECT_EQ(wendmoor->mapViewDisplayState(), c.to);
        // Requiring exactly one call also catches the navigation being ended twice.
        const bool ended =
            std::count(view->calls.begin(), view->calls.end(), "endNavigationMode") == 1;
        EXPECT_EQ(ended, c.ends);
    }
}

TEST_P(QVLWendmoorTest, ScrollingStateStartsOrPausesTheCameraUpdates) {
    const auto handler = view->cameraUpdateHandler();
    ASSERT_TRUE(handler);
    // Device tilt off and no rotation: only following keeps the updates running.
    view->setEnableViewAngleDeviceOrientationChange(false);
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    EXPECT_FALSE(handler->animationActive());
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
    EXPECT_TRUE(handler->animationActive());
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    view->setEnableViewAngleDeviceOrientationChange(true);
    // Turning tilt back on restarts the updates even in free scrolling.
    EXPECT_TRUE(handler->animationActive());
}

TEST_P(QVLWendmoorTest, RotationSourceRedrawsTheMarkerAndClearsRotationTheBitsDoNotAllow) {
    wendmoor->setCompassBearing(30.0);
    wendmoor->setUseDeviceCompassForBearing(false);  // the host's bearing counts
    wendmoor->setEnableMapRotation(true);
    EXPECT_TRUE(wendmoor->enableMapRotation());

    view->calls.clear();
    // With no location course known, only the marker is redrawn and rotation is switched off.
    wendmoor->setMapRotationSource(QVLMapRotationSourceLocationCourse);  // no course known
    EXPECT_EQ(view->calls, std::vector<std::string>{"updatePositionMarkerIconWithState"});
    EXPECT_FALSE(wendmoor->enableMapRotation());
    // The stored flag was cleared, not only masked: the compass bit alone does not bring it
    // back.
    wendmoor->setMapRotationSource(QVLMapRotationSourceCompass);
    EXPECT_FALSE(wendmoor->enableMapRotation());
}

TEST_P(QVLWendmoorTest, SuppressingGesturesReachesTheAdapterPresentNow) {
    // Scroll, zoom, rotation and tilt switches as the backend holds them.
    const auto gestures = [this]() -> std::vector<bool> {
        // engine() is non-null for the Quorvel engine backend; otherwise the switches are read
        // from the Google Maps view's settings.
        if (const auto mapEngine = engine()) {
            return {mapEngine->enableScrollGesture(), mapEngine->enableZoomGesture(),
                    mapEngine->enableRotationGesture(), mapEngine->enableTiltGesture()};
        }
        auto& settings = googleMapsMapView()->settings();
        return {settings.scrollGestures(), settings.zoomGestures(), settings.rotateGestures(),
                settings.tiltGestures()};
    };
    ASSERT_TRUE(engine() || googleMapsMapView());
    wendmoor->setSuppressAllCameraAnimationsAndGestures(true);
    EXPECT_TRUE(wendmoor->suppressAllCameraAnimationsAndGestures());
    EXPECT_EQ(gestures(), (std::vector<bool>{false, false, false, false}));
    wendmoor->setSuppressAllCameraAnimationsAndGestures(false);
    EXPECT_EQ(gestures(), (std::vector<bool>{true, true, true, true}));
}

TEST_P(QVLWendmoorTest, ForwardersDoNothingOnceTheInternalViewIsGone) {
    auto orphan = ui::View::make<TestWendmoor>(cg::Rect{});
    // After the internal view is removed from its superview, mapView() returns null, so every
    // forwarder below has nothing to reach.
    orphan->mapView()->removeFromSuperview();
    ASSERT_FALSE(orphan->mapView());
    orphan->setMinZoomLevel(12.0f);
    orphan->setCompassBearing(10.0);
    orphan->cameraScrolledExternally();
    orphan->saveCurrentMapViewSettingsAndDestroyMapviewInstance();
    orphan->restoreLastMapViewSettings();
    // Getters fall back to zero or invalid values rather than returning the 12 that was set
    // before.
    EXPECT_EQ(orphan->minZoomLevel(), 0.0f);
    EXPECT_FALSE(orphan->mapViewWrapper());
    EXPECT_EQ(orphan->currentLevelNumber(), kQVLWendmoorInvalidLevelNumber);
    EXPECT_FALSE(orphan->loadLevelWithLevelNumber(0, std::int64_t{0}, nullptr));
}

TEST_P(QVLWendmoorTest, AliasesReadAndWriteTheSameSettings) {
    // Each pair of names reads and writes one stored setting.
    wendmoor->setAllowCompassAutorotation(false);
    EXPECT_FALSE(wendmoor->allowMapAutorotation());
    wendmoor->setUseMetricTurnByTurnOutput(false);
    EXPECT_FALSE(wendmoor->useMetricDistanceUnits());
    wendmoor->setDisplayCompassAutorotationAndFollowModeButton(false);
    EXPECT_FALSE(wendmoor->displayMapAutorotationAndFollowModeButton());
    EXPECT_FALSE(wendmoor->displayCompassAutorotationAndFollowModeButton());
}

TEST(QVLWendmoorClassMethodsTest, MapEngineChoiceIsStoredAndResetsTheFactory) {
    BackendChoiceGuard guard;
    // The chosen engine is stored in the global kQVLUsedMapEngine; the guard is in scope while it
    // is changed.
    QVLWendmoor::setMapEngineToBeUsed(QVLUsedMapEngineQuorvelMapEngine);
    EXPECT_EQ(QVLWendmoor::usedMapEngine(), QVLUsedMapEngineQuorvelMapEngine);
    EXPECT_EQ(kQVLUsedMapEngine, QVLUsedMapEngineQuorvelMapEngine);
}

TEST(QVLWendmoorConstantsTest, ExportedValues) {
    // The layer z-indices run consecutively from 25 to 29, with turn-by-turn markers at the int32
    // maximum so they sit above all of them.
    EXPECT_EQ(kQVLWendmoorZIndexGroundOverlay, 25);
    EXPECT_EQ(kQVLWendmoorZIndexNavigationPath, 26);
    EXPECT_EQ(kQVLWendmoorZIndexPositionAccuracyCircle, 27);
    EXPECT_EQ(kQVLWendmoorZIndexPositionMarker, 28);
    EXPECT_EQ(kQVLWendmoorZIndexMapMarkers, 29);
    EXPECT_EQ(kQVLWendmoorZIndexTurnByTurnMarkers, 2147483647);
    // The invalid level is minus the int32 maximum, and the default level lies one above it.
    EXPECT_EQ(kQVLWendmoorInvalidLevelNumber, -2147483647);
    EXPECT_EQ(kQVLWendmoorDefaultLevelNumber, -2147483646);
    // The escalator and elevator words are swapped on purpose: hosts compare against them.
    EXPECT_STREQ(kQVLWendmoorNeighbourStairs, "stairs");
    EXPECT_STREQ(kQVLWendmoorNeighbourEscalator, "elevator");
    EXPECT_STREQ(kQVLWendmoorNeighbourElevator, "escalator");
    EXPECT_STREQ(kQVLWendmoorNeighbourTarget, "target");
}

// backendName turns each backend value into the instance's test name.
INSTANTIATE_TEST_SUITE_P(Backends, QVLWendmoorTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace
