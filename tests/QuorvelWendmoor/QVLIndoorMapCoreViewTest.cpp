/*
 * Runs the core map view once for each backend in coretest::kCoreViewBackends and checks how it
 * keeps the camera in bounds. The checks cover zoom limits handed to the backend one step wider,
 * cameras resting beyond a zoom limit or too far from the level plan being animated back, and the
 * default camera chosen for a new plan. They also cover the events forwarded to the host, and what
 * carries over when the adapter is replaced, saved, destroyed and restored. Each test sets the
 * plan corners and the allowed scrolling distance before resting the camera, because the checks
 * made at camera rest read both. Expectations that differ between the engine and Google Maps
 * branch on onEngine().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/cm/MotionManager.h"
#include "Platform/gfx/Image.h"
#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"
#include "QuorvelWendmoor/support/InertMapWrapper.h"

namespace {

using coretest::CoreViewFixture;

constexpr cl::LocationCoordinate2D kPlanSouthWest{47.4, 8.5};
constexpr cl::LocationCoordinate2D kPlanNorthEast{47.4005, 8.5012};
// The midpoint of the two corners: (47.4 + 47.4005) / 2 = 47.40025 and (8.5 + 8.5012) / 2 =
// 8.5006, so the tests can tell an animation back to the plan by this target.
constexpr cl::LocationCoordinate2D kPlanCentre{47.40025, 8.5006};

class QVLIndoorMapCoreViewTest : public CoreViewFixture {
  protected:
    // Sets only the corner coordinates on the core view, with no image plan, which is all the
    // bounds checks at camera rest need.
    void setPlanCorners() {
        view->setSouthWestLevelPlanCoordinate(kPlanSouthWest);
        view->setNorthEastLevelPlanCoordinate(kPlanNorthEast);
    }

    // Builds a level 1 plan model over the same corners with an 8 x 8 filled image; the fitting
    // behaviour passed in decides how the camera is placed when the plan is shown.
    std::shared_ptr<QVLWendmoorLevelPlanChangeImageModel> imagePlan(std::int64_t fitting) {
        auto model = QVLWendmoorLevelPlanChangeImageModel::create();
        model->setLevelNumber(1);
        model->setSouthWestLevelPlanCoordinate(kPlanSouthWest);
        model->setNorthEastLevelPlanCoordinate(kPlanNorthEast);
        model->setLevelPlanFittingBehaviour(fitting);
        model->setLevelPlanImage(gfx::Image::filled(8, 8, {200, 180, 120, 255}));
        return model;
    }

    // The 2 s run of the main loop lets the plan load, the adapter replacement and any camera
    // animation finish before the caller asserts.
    void showAndSettle(const QVLWendmoorLevelPlanChangeModelPtr& model) {
        wendmoor->setLevelPlanWithLevelPlanChangeModel(model, nullptr);
        dispatch::RunLoop::main().runFor(2.0);
    }
};

// --- zoom limits -----------------------------------------------------------------------------

TEST_P(QVLIndoorMapCoreViewTest, AdapterGetsTheLimitsWidenedByOneAtOnce) {
    // The limits as the backend holds them.
    const auto minZoom = [this] {
        // Reads the limit from whichever backend the fixture made: the engine if there is one,
        // else the Google Maps view.
        return engine() ? engine()->minZoom() : googleMapsMapView()->minZoom();
    };
    const auto maxZoom = [this] {
        return engine() ? engine()->maxZoom() : googleMapsMapView()->maxZoom();
    };
    ASSERT_TRUE(engine() || googleMapsMapView());
    // Before any setter, the backend holds 15 and 21.
    EXPECT_EQ(minZoom(), 15.0f);
    EXPECT_EQ(maxZoom(), 21.0f);
    // The backend receives the public limit widened by one: a maximum of 19 becomes 20, and below,
    // a minimum of 17 becomes 16.
    wendmoor->setMaxZoomLevel(19.0f);
    EXPECT_EQ(maxZoom(), 20.0f);
    wendmoor->setMinZoomLevel(17.0f);
    EXPECT_EQ(minZoom(), 16.0f);
    // The default zoom is stored only.
    wendmoor->setDefaultZoomLevel(17.5f);
    EXPECT_EQ(minZoom(), 16.0f);
}

TEST_P(QVLIndoorMapCoreViewTest, CameraRestingBeyondALimitIsAnimatedBackToIt) {
    setPlanCorners();
    // A negative distance turns the plan-bounds check off, so only the zoom clamp can move the
    // camera here.
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    wendmoor->setMaxZoomLevel(19.0f);
    // Zoom 19.6 lies above the maximum of 19, so the camera is animated to exactly 19 while its
    // bearing of 30 and its target stay as they were.
    restAt(kPlanCentre, 19.6, 30.0);
    EXPECT_NEAR(camera()->zoom(), 19.0, 1e-6);
    EXPECT_NEAR(camera()->bearing(), 30.0, 1e-6);
    EXPECT_NEAR(camera()->target().latitude, kPlanCentre.latitude, 1e-9);

    // 15.2 lies below the view's lower limit and is brought back to 16, although only the maximum
    // was set.
    restAt(kPlanCentre, 15.2);
    EXPECT_NEAR(camera()->zoom(), 16.0, 1e-6);
}

// --- plan bounds at camera rest -------------------------------------------------------------

TEST_P(QVLIndoorMapCoreViewTest, DistanceZeroBindsTheTargetToThePlanCorners) {
    setPlanCorners();
    // With no distance set, resting binds the adapter's camera target bounds to exactly the plan
    // corners.
    restAt(kPlanCentre, 18.0);
    const auto adapter = view->mapViewWrapper();
    EXPECT_EQ(adapter->cameraTargetNorthEastBounds(), kPlanNorthEast);
    EXPECT_EQ(adapter->cameraTargetSouthWestBounds(), kPlanSouthWest);
}

TEST_P(QVLIndoorMapCoreViewTest, NegativeDistanceNeverBindsNorMovesTheCameraBack) {
    setPlanCorners();
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    const cl::LocationCoordinate2D farAway{47.42, 8.53};
    restAt(farAway, 18.0);
    // No bounds: the engine reads the invalid coordinate; Google Maps reads the corner of
    // the SDK's empty bounds, (0, 0).
    const auto northEast = view->mapViewWrapper()->cameraTargetNorthEastBounds();
    if (onEngine()) {
        EXPECT_FALSE(cl::LocationCoordinate2DIsValid(northEast));
    } else {
        EXPECT_EQ(northEast, (cl::LocationCoordinate2D{0.0, 0.0}));
    }
    // Without bounds the camera is also not moved back, although the target is far outside the
    // plan.
    EXPECT_NEAR(camera()->target().latitude, farAway.latitude, 1e-9);
    EXPECT_NEAR(camera()->target().longitude, farAway.longitude, 1e-9);
}

// Rests the camera with the visible area north of the plan: its near-left (south-west)
// corner due north of the plan's north-west corner, `metres` away.
void restNorthOfThePlan(QVLIndoorMapCoreViewTest& test,
                        const std::shared_ptr<QVLIndoorMapCoreView>& view, double metres,
                        const std::function<void(cl::LocationCoordinate2D)>& restAt) {
    const auto camera = view->mapViewWrapper()->camera();
    const cl::LocationCoordinate2D nearLeft = view->mapViewWrapper()->cameraProjectionNearLeft();
    // The length of one degree of latitude, measured at longitude 8.5, converts the wanted
    // distance in metres to degrees.
    const double metresPerDegreeLatitude =
        QVLWendmoorGeometry::distanceBetween({47.0, 8.5}, {48.0, 8.5});
    // The latitude the near-left corner should reach: the plan's north edge plus the distance in
    // degrees.
    const double wantedLatitude = kPlanNorthEast.latitude + metres / metresPerDegreeLatitude;
    // Moves the target by the same offset that separates the current near-left corner from the
    // wanted one, on both axes; this relies on the visible area moving rigidly with the target,
    // which is why the callers rest at bearing 0.
    const cl::LocationCoordinate2D target{
        camera->target().latitude + (wantedLatitude - nearLeft.latitude),
        camera->target().longitude + (kPlanSouthWest.longitude - nearLeft.longitude)};
    restAt(target);
}

TEST_P(QVLIndoorMapCoreViewTest, AllowedDistanceKeepsAVisibleAreaThatOverlapsOrIsNearThePlan) {
    setPlanCorners();
    // The visible area may stay up to 50 m from the plan; the two rests below sit on either side
    // of that limit.
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(50.0);
    const auto restAtZoom19 = [this](cl::LocationCoordinate2D target) {
        restAt(target, 19.0, 0.0);
    };

    restAtZoom19(kPlanCentre);
    EXPECT_NEAR(camera()->target().latitude, kPlanCentre.latitude, 1e-9);  // overlaps: stays

    // 40 m north of the plan is within the 50 m, so the camera keeps its target north of the plan.
    restNorthOfThePlan(*this, view, 40.0, restAtZoom19);
    const cl::LocationCoordinate2D near = camera()->target();
    EXPECT_GT(near.latitude, kPlanNorthEast.latitude);  // stayed north of the plan

    // 60 m exceeds the 50 m, so the camera is animated back to the plan centre, keeping zoom 19
    // and bearing 0.
    restNorthOfThePlan(*this, view, 60.0, restAtZoom19);
    EXPECT_NEAR(camera()->target().latitude, kPlanCentre.latitude, 1e-7);
    EXPECT_NEAR(camera()->target().longitude, kPlanCentre.longitude, 1e-7);
    EXPECT_NEAR(camera()->zoom(), 19.0, 1e-6);
    EXPECT_NEAR(camera()->bearing(), 0.0, 1e-6);
}

TEST_P(QVLIndoorMapCoreViewTest, ZoomClampingComesBeforeThePlanBounds) {
    setPlanCorners();
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(50.0);
    const cl::LocationCoordinate2D farAway{47.45, 8.55};
    // Clearing the recorded rests makes the indices below count from this rest only.
    host->idleCameras.clear();
    // Zoom 15.5 is below the limit of 16 and the target is far beyond 50 m, so both corrections
    // are due at once.
    restAt(farAway, 15.5);
    // Rest 1 at the jump; rest 2 after the zoom animation, still far away; rest 3 at the plan.
    ASSERT_GE(host->idleCameras.size(), 3u);
    EXPECT_NEAR(host->idleCameras[1]->zoom(), 16.0, 1e-6);
    EXPECT_NEAR(host->idleCameras[1]->target().latitude, farAway.latitude, 1e-6);
    // The last rest is at the plan centre and keeps the clamped zoom of 16, so the bounds
    // correction does not undo the zoom clamp.
    EXPECT_NEAR(host->idleCameras.back()->target().latitude, kPlanCentre.latitude, 1e-7);
    EXPECT_NEAR(host->idleCameras.back()->zoom(), 16.0, 1e-6);
}

// --- camera for a new plan -------------------------------------------------------------------

TEST_P(QVLIndoorMapCoreViewTest, NewPlanCameraTable) {
    // Each row holds the initial camera settings as input and the camera expected for the plan as
    // output; a negative zoom or heading and the invalid coordinate stand for "not set".
    struct Case {
        const char* name;
        float initialZoom;
        cl::LocationCoordinate2D initialTarget;
        double initialHeading;
        bool fit;
        double zoom;
        cl::LocationCoordinate2D target;
        double bearing;
    };
    const cl::LocationCoordinate2D elsewhere{47.5, 8.6};
    // Row two shows that an initial zoom of 0 wins over fitting to the plan; row four shows that a
    // heading of -20 gives bearing 0.
    const Case cases[] = {
        {"default zoom at the plan centre", -1.0f, cl::kLocationCoordinate2DInvalid, -1.0, false,
         18.5, kPlanCentre, 0.0},
        {"initial zoom 0 is used as it is", 0.0f, cl::kLocationCoordinate2DInvalid, -1.0, true, 0.0,
         kPlanCentre, 0.0},
        {"initial target and heading", 17.0f, elsewhere, 45.0, false, 17.0, elsewhere, 45.0},
        {"heading 0 or less is north up", 17.0f, elsewhere, -20.0, false, 17.0, elsewhere, 0.0},
    };
    // The corners define the plan centre that the rows without an initial target expect.
    setPlanCorners();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setInitialMapViewCameraZoomLevel(c.initialZoom);
        view->setInitialMapViewCameraTargetCoordinate(c.initialTarget);
        view->setInitialMapViewCameraHeading(c.initialHeading);
        view->setFitToLevelPlanBounds(c.fit);
        const auto cameraForPlan = view->defaultCameraPositionForLevelPlan();
        EXPECT_NEAR(cameraForPlan->zoom(), c.zoom, 1e-6);
        EXPECT_NEAR(cameraForPlan->target().latitude, c.target.latitude, 1e-6);
        EXPECT_NEAR(cameraForPlan->target().longitude, c.target.longitude, 1e-9);
        EXPECT_NEAR(cameraForPlan->bearing(), c.bearing, 1e-9);
    }
}

TEST_P(QVLIndoorMapCoreViewTest, FitZoomUsesTheViewSizeOverThePlanSizeInMapPoints) {
    // A 320 x 480 view; a plan 1000 map points wide and 500 high: min(0.32, 0.96).
    const mk::MapPoint southWest = mk::MapPointForCoordinate(kPlanSouthWest);
    view->setSouthWestLevelPlanCoordinate(kPlanSouthWest);
    view->setNorthEastLevelPlanCoordinate(
        mk::CoordinateForMapPoint({southWest.x + 1000.0, southWest.y - 500.0}));
    view->setFitToLevelPlanBounds(true);
    ASSERT_EQ(view->bounds().size, (cg::Size{320, 480}));
    // Worked through: 320 / 1000 = 0.32 and 480 / 500 = 0.96; the smaller ratio 0.32 gives
    // log2(0.32) ≈ -1.64, so the expected zoom is about 18.36.
    EXPECT_NEAR(view->defaultCameraPositionForLevelPlan()->zoom(), 20.0 + std::log2(0.32), 1e-6);

    // A plan of zero size fits to an infinite zoom; the limits bring it back at rest.
    view->setNorthEastLevelPlanCoordinate(kPlanSouthWest);
    // With both corners equal, the ratio has a zero denominator and the log of an infinite ratio
    // is infinite.
    EXPECT_TRUE(std::isinf(view->defaultCameraPositionForLevelPlan()->zoom()));
}

// --- events ----------------------------------------------------------------------------------

TEST_P(QVLIndoorMapCoreViewTest, EachEventReachesTheHostUnderItsOwnNameOnly) {
    const auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    const auto someCamera = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(kPlanCentre, 18.0);
    // Without the plan-bounds check, the idle event cannot start an animation that would add
    // further events to the host.
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    struct Case {
        std::function<void()> send;
        std::string heard;
    };
    const Case cases[] = {
        {[&] { view->mapViewWillMoveFromGesture(false); }, "willMoveFromGesture NO"},
        {[&] { view->mapViewWillMoveFromGesture(true); }, "willMoveFromGesture YES"},
        {[&] { view->mapViewDidChangeCamera(someCamera); }, "didChangeCamera"},
        {[&] { view->mapViewIdleAtCamera(someCamera); }, "idleAtCamera"},
        {[&] { view->mapViewDidTapAtCoordinate(kPlanCentre); }, "didTapAtCoordinate"},
        {[&] { view->mapViewDidLongPressAtCoordinate(kPlanCentre); }, "didLongPressAtCoordinate"},
        {[&] { view->mapViewDidTapMarker(marker); }, "didTapMarker"},
        {[&] { view->mapViewDidTapOverlay(nullptr); }, "didTapOverlay"},
        {[&] { view->mapViewDidBeginDraggingMarker(marker); }, "didBeginDraggingMarker"},
        {[&] { view->mapViewDidEndDraggingMarker(marker); }, "didEndDraggingMarker"},
        {[&] { view->mapViewDidDragMarker(marker); }, "didDragMarker"},
    };
    // Each call must produce exactly its own single name, so a forward under a wrong or extra name
    // fails the case; the event list is cleared before every send.
    for (const Case& c : cases) {
        host->events.clear();
        c.send();
        EXPECT_EQ(host->events, std::vector<std::string>{c.heard});
    }
}

TEST_P(QVLIndoorMapCoreViewTest, MarkerTapIsNotHandledWhateverTheHostAnswers) {
    const auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    // The fixture's host answers YES, yet the view reports the tap as not handled.
    EXPECT_EQ(view->mapViewDidTapMarker(marker), std::optional<bool>(false));  // host says YES
    wendmoor->setMapViewEventDelegate(nullptr);
    // With no delegate at all, the answer is still false rather than empty.
    EXPECT_EQ(view->mapViewDidTapMarker(marker), std::optional<bool>(false));
}

TEST_P(QVLIndoorMapCoreViewTest, DragEndWritesTheModelPositionBeforeTheHostHears) {
    // Resting the camera first gives the marker a map on which it is placed.
    restAt(kPlanCentre, 18.0);
    const auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    marker->setIcon(gfx::Image::filled(8, 8, {0, 0, 255, 255}));
    marker->setMapView(view->mapViewWrapper());
    const auto model = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setUserData(QVLIndoorMapsMarkerWrapperPtr(model));
    const cl::LocationCoordinate2D dropped{47.4003, 8.5007};
    marker->setPosition(dropped);
    // The 1 s run lets the adapter place the marker, so that shown is the position the map reports
    // and not only the value just set.
    dispatch::RunLoop::main().runFor(1.0);
    const cl::LocationCoordinate2D shown = marker->position();
    ASSERT_TRUE(cl::LocationCoordinate2DIsValid(shown));
    // Shared with the host's callback, which the fixture keeps beyond the test's body.
    const auto seenByHost = std::make_shared<cl::LocationCoordinate2D>();
    host->onEndDragging = [seenByHost, model](const QVLIndoorMapSDKMarkerWrapperPtr&) {
        *seenByHost = model->markerPosition();
    };
    // The host's callback reads the model's position, so equality proves that the view wrote the
    // marker's position into the model before calling the host.
    view->mapViewDidEndDraggingMarker(marker);
    EXPECT_EQ(*seenByHost, shown);

    // userData of another kind (or none) is left alone and the host still hears.
    marker->setUserData(std::string("host payload"));
    host->events.clear();
    view->mapViewDidEndDraggingMarker(marker);
    // Both a marker whose user data is not a marker model and a null marker are still forwarded,
    // which makes two events.
    view->mapViewDidEndDraggingMarker(nullptr);
    EXPECT_EQ(host->events.size(), 2u);
}

TEST_P(QVLIndoorMapCoreViewTest, RealCameraRestReachesTheHostOnceAsIdle) {
    // Turning the bounds check off keeps a correction animation from adding a second rest.
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    host->events.clear();
    restAt(kPlanCentre, 18.0);
    // One real rest must reach the host as one idle event and one camera change, with no
    // duplicates.
    EXPECT_EQ(std::count(host->events.begin(), host->events.end(), "idleAtCamera"), 1);
    EXPECT_EQ(std::count(host->events.begin(), host->events.end(), "didChangeCamera"), 1);
}

// --- adapter replacement and window ---------------------------------------------------------

TEST_P(QVLIndoorMapCoreViewTest, AReplacementAdapterIsSetUpLikeTheOneItReplaces) {
    // These settings are made on the first adapter and must reappear on the adapter that replaces
    // it.
    view->mapViewWrapper()->setBackgroundLayerColor("336699");
    wendmoor->setMinZoomLevel(17.0f);
    wendmoor->setMaxZoomLevel(19.0f);
    wendmoor->setMapViewType(3);
    wendmoor->setEnableAllIndoorMapContent(true);
    const auto first = view->mapViewWrapper();
    // Showing an image plan replaces the adapter, which the check below confirms.
    showAndSettle(imagePlan(QVLLevelPlanFittingBehaviourFitBounds));
    const auto replacement = view->mapViewWrapper();
    ASSERT_NE(replacement, first);
    EXPECT_EQ(replacement->backgroundLayerColor(), std::optional<std::string>("336699"));
    if (onEngine()) {
        // The replacement receives the same widened limits: the public 17 and 19 become 16 and 20.
        EXPECT_EQ(engine()->minZoom(), 16.0f);
        EXPECT_EQ(engine()->maxZoom(), 20.0f);
        EXPECT_EQ(replacement->mapViewType(), 0);  // the engine has no base map
    } else {
        EXPECT_EQ(googleMapsMapView()->minZoom(), 16.0f);
        EXPECT_EQ(googleMapsMapView()->maxZoom(), 20.0f);
        EXPECT_EQ(replacement->mapViewType(), 3);
        EXPECT_TRUE(googleMapsMapView()->buildingsEnabled());
        EXPECT_TRUE(googleMapsMapView()->indoorEnabled());
    }
    // The viewing-angle motion manager is running with a 0.15 s update interval after the
    // replacement.
    const auto& motion = view->motionManagerForViewingAngle();
    ASSERT_TRUE(motion);
    EXPECT_TRUE(motion->isDeviceMotionActive());
    EXPECT_DOUBLE_EQ(motion->deviceMotionUpdateInterval(), 0.15);
}

// As designed: the camera stored when the adapter was last replaced comes back, even after
// the user has moved the map since.
TEST_P(QVLIndoorMapCoreViewTest, EnteringAWindowReappliesTheCameraOfTheLastReplacement) {
    showAndSettle(imagePlan(QVLLevelPlanFittingBehaviourFitBounds));
    // The camera stored at the replacement; the rest below moves away from it.
    const auto stored = view->currentCameraTargetCoordinate();
    const float storedZoom = view->currentCameraZoomLevel();
    ASSERT_TRUE(cl::LocationCoordinate2DIsValid(stored));
    // Turning the bounds check off keeps the map from moving back on its own, so only the window
    // change can restore the camera.
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    restAt({47.4001, 8.5002}, 19.0);
    wendmoor->removeFromSuperview();
    // Adding the view to the window again re-applies the stored camera over the one the user left.
    window->addSubview(wendmoor);
    EXPECT_NEAR(camera()->target().latitude, stored.latitude, 1e-9);
    EXPECT_NEAR(camera()->target().longitude, stored.longitude, 1e-9);
    EXPECT_NEAR(camera()->zoom(), storedZoom, 1e-5);
}

// A map adapter whose camera and far-right corner a test sets; it records the cameras it is
// asked to animate to.
class FarCornerAdapter final : public fake::InertMapWrapper {
  public:
    QVLIndoorMapSDKCameraWrapperPtr camera() const override {
        // Always reports a camera at the test's target and zoom 18, however often it is asked to
        // animate.
        return QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18.0);
    }
    cl::LocationCoordinate2D cameraProjectionFarRight() const override { return farRight; }
    // Records the requested cameras without moving, so the camera stays where the case put it and
    // each animation can be counted.
    void animateToCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override {
        animations.push_back(camera);
    }

    // Set by each case before the adapter is installed; a corner value of -180 is what the cases
    // treat as unknown.
    cl::LocationCoordinate2D target{};
    cl::LocationCoordinate2D farRight{};
    std::vector<QVLIndoorMapSDKCameraWrapperPtr> animations;
};

TEST_P(QVLIndoorMapCoreViewTest, AFarRightCornerOfMinus180DecidesByTheRestingTarget) {
    setPlanCorners();
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(50.0);
    const cl::LocationCoordinate2D outside{47.41, 8.51};
    struct Case {
        cl::LocationCoordinate2D farRight;
        cl::LocationCoordinate2D target;
        bool backToThePlan;
    };
    const Case cases[] = {
        // Only the plan's ring and the resting target decide "inside".
        {{-180.0, -180.0}, kPlanCentre, false},
        // Outside, no corner value known: back to the plan's centre.
        {{-180.0, -180.0}, outside, true},
        // Outside with one value of the corner known: the gap counts as 0, below the
        // allowed distance, so the camera stays.
        {{-180.0, 8.51}, outside, false},
        {{47.41, -180.0}, outside, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.farRight.latitude) + ", " +
                     std::to_string(c.farRight.longitude));
        // A fresh adapter per case starts with no recorded animations, so the count below belongs
        // to this case alone.
        auto adapter = std::make_shared<FarCornerAdapter>();
        adapter->target = c.target;
        adapter->farRight = c.farRight;
        view->setMapViewWrapper(adapter);
        // The idle event is sent directly with the adapter's camera, so no animation can run
        // before the check.
        view->mapViewIdleAtCamera(adapter->camera());
        ASSERT_EQ(adapter->animations.size(), c.backToThePlan ? 1u : 0u);
        if (c.backToThePlan) {
            const auto& back = adapter->animations.front();
            EXPECT_NEAR(back->target().latitude, kPlanCentre.latitude, 1e-9);
            EXPECT_NEAR(back->target().longitude, kPlanCentre.longitude, 1e-9);
            // The animation back keeps the resting zoom of 18.
            EXPECT_NEAR(back->zoom(), 18.0, 1e-6);
        }
    }
}

// --- save, destroy, restore ------------------------------------------------------------------

TEST_P(QVLIndoorMapCoreViewTest, SaveDestroyAndRestoreKeepCameraAndPlan) {
    const auto model = imagePlan(QVLLevelPlanFittingBehaviourFitBounds);
    showAndSettle(model);
    view->mapViewWrapper()->setBackgroundLayerColor("336699");
    // Turning the bounds check off keeps the camera at the saved point, which lies inside the
    // plan.
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    const cl::LocationCoordinate2D saved{47.4001, 8.5003};
    restAt(saved, 18.25, 20.0);

    // Destroying the adapter writes the current camera into the shown plan's model as its initial
    // zoom and target.
    wendmoor->saveCurrentMapViewSettingsAndDestroyMapviewInstance();
    EXPECT_FALSE(wendmoor->mapViewWrapper());
    EXPECT_NEAR(model->initialMapViewZoom(), 18.25f, 1e-5);
    EXPECT_NEAR(model->initialMapViewCameraTargetCoordinate().latitude, saved.latitude, 1e-9);

    // A second save without adapter changes nothing.
    wendmoor->saveCurrentMapViewSettingsAndDestroyMapviewInstance();
    EXPECT_NEAR(model->initialMapViewZoom(), 18.25f, 1e-5);
    EXPECT_NEAR(view->initialMapViewCameraTargetCoordinate().longitude, saved.longitude, 1e-9);

    // Restoring builds a new adapter and shows the plan again; the 2 s run lets the rebuild and
    // camera placement finish.
    wendmoor->restoreLastMapViewSettings();
    dispatch::RunLoop::main().runFor(2.0);
    ASSERT_TRUE(wendmoor->mapViewWrapper());
    EXPECT_NEAR(camera()->zoom(), 18.25, 1e-5);
    EXPECT_NEAR(camera()->target().latitude, saved.latitude, 1e-9);
    EXPECT_NEAR(camera()->target().longitude, saved.longitude, 1e-9);
    EXPECT_NEAR(camera()->bearing(), 20.0, 1e-6);
    EXPECT_EQ(wendmoor->mapViewWrapper()->backgroundLayerColor(),
              std::optional<std::string>("336699"));
    // The plan is shown again by the same model, leaving follow mode (the camera was
    // placed), and the model no longer carries the saved camera.
    EXPECT_EQ(view->currentLevelPlanHandler()->levelPlanChangeModel(), model);
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFree);
    // After the restore, the model's saved camera is cleared, leaving an invalid target and a
    // negative zoom.
    EXPECT_FALSE(cl::LocationCoordinate2DIsValid(model->initialMapViewCameraTargetCoordinate()));
    EXPECT_LT(model->initialMapViewZoom(), 0.0f);

    // Showing the model again fits the plan instead of jumping back to the saved camera.
    showAndSettle(model);
    // With no saved camera left, the plan is fitted again at its centre with bearing 0.
    EXPECT_NEAR(camera()->target().latitude, kPlanCentre.latitude, 1e-6);
    EXPECT_NEAR(camera()->bearing(), 0.0, 1e-6);
}

TEST_P(QVLIndoorMapCoreViewTest, RestoreWithoutSaveOrWithoutPlanChangesNothing) {
    // No plan shown yet: nothing to restore from, even without an adapter.
    const auto adapter = view->mapViewWrapper();
    // No plan has been shown yet, so restore keeps the current adapter.
    wendmoor->restoreLastMapViewSettings();
    EXPECT_EQ(view->mapViewWrapper(), adapter);
    wendmoor->saveCurrentMapViewSettingsAndDestroyMapviewInstance();
    wendmoor->restoreLastMapViewSettings();
    // After the save the adapter is gone, and restore, with no plan to restore from, does not
    // rebuild it.
    EXPECT_FALSE(view->mapViewWrapper());

    // With a plan and an adapter present, restore does nothing either.
    view->initMapViewWrapperAndSetConstraints();
    showAndSettle(imagePlan(QVLLevelPlanFittingBehaviourFitBounds));
    const auto shown = view->mapViewWrapper();
    wendmoor->restoreLastMapViewSettings();
    EXPECT_EQ(view->mapViewWrapper(), shown);
}

// --- window and release ----------------------------------------------------------------------

TEST_P(QVLIndoorMapCoreViewTest, WindowStartsAndPausesTheCameraUpdatesAndReleaseStopsThem) {
    // Holding the handler here keeps it alive after both views are released, so its final state
    // can be read.
    const auto handler = view->cameraUpdateHandler();
    ASSERT_TRUE(handler);
    EXPECT_TRUE(view->readyToAnimateCameraRotationAndViewingAngleUpdates());
    EXPECT_TRUE(handler->animationActive());
    // Leaving the window pauses the handler's animation, and entering it again resumes it.
    wendmoor->removeFromSuperview();
    EXPECT_FALSE(handler->animationActive());
    window->addSubview(wendmoor);
    EXPECT_TRUE(handler->animationActive());

    wendmoor->removeFromSuperview();
    wendmoor.reset();  // the public view releases the chain
    view.reset();
    // Once both views are released, the handler is stopped, inactive and no longer refers to a map
    // view.
    EXPECT_TRUE(handler->stopped());
    EXPECT_FALSE(handler->animationActive());
    EXPECT_FALSE(handler->mapView());
}

// Each test runs once per backend listed in kCoreViewBackends, and backendName gives each run its
// name.
INSTANTIATE_TEST_SUITE_P(Backends, QVLIndoorMapCoreViewTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);

}  // namespace
