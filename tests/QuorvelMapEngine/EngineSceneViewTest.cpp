/*
 * Tests QuorvelMapEngineSceneView, the scene-based map engine, through its camera API and through
 * the elements attached to it. The EngineSceneView fixture makes a 1024 × 768 view with a
 * RecordingEngineDelegate. The tests drive the main run loop with runMainQueue or runFor and then
 * read the recorded willMove, change and idle events, each with its camera, time and gesture flag.
 * A camera move reports willMove at once, and change and idle come later from the run loop.
 * Further groups cover the first camera chosen by elements, detaching, moving elements between
 * views, rendering order, user info and the factory.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/SceneKit/CircleNode.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/SceneKit/LevelPlanNode.h"
#include "QuorvelMapEngine/SceneKit/MarkerNode.h"
#include "QuorvelMapEngine/SceneKit/PolygonNode.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "tests/QuorvelMapEngine/support/RecordingEngineDelegate.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace engine_scene_view_test {

namespace {

using std::numbers::pi;

const cl::LocationCoordinate2D kTarget{48.137154, 11.576124};

// Runs only the tasks already queued, without advancing time; runFor lets time pass, so animations
// and delayed rest reports fire.
void runMainQueue() {
    dispatch::RunLoop::main().runPendingTasks();
}
void runFor(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

class EngineSceneView : public testing::Test {
  protected:
    void SetUp() override {
        // The delegate is attached before any camera is set, so it records from the very first
        // move.
        view = QuorvelMapEngineSceneView::create({0, 0, 1024, 768});
        view->setDelegate(delegate);
    }

    // The arguments come in the order rotation, tilt (read back as viewingAngle), zoom, and
    // target.
    QuorvelMapEngineCameraPtr cameraAt(double rotation, double tilt, float zoom,
                                       cl::LocationCoordinate2D target = kTarget) {
        return QuorvelMapEngineCamera::create(target, rotation, tilt, zoom);
    }

    // Zoom limits set on one view apply to every view (see ZoomLimitOfOneViewAppliesToEveryView);
    // the fixture holds this guard for the whole of each test.
    ZoomLimitsGuard limits;
    // Each test gets a new recorder; tests that want only the events after a setup move clear its
    // events list.
    std::shared_ptr<RecordingEngineDelegate> delegate = std::make_shared<RecordingEngineDelegate>();
    QuorvelMapEngineSceneViewPtr view;
};

TEST_F(EngineSceneView, HasNoCameraUntilTheFirstOne) {
    EXPECT_EQ(view->camera(), nullptr);
    EXPECT_EQ(view->projection(), nullptr);
    // Without a camera there is no target to keep, so this call changes nothing and reports
    // nothing.
    view->setCameraWithRotation(10, 10, 18, false);
    EXPECT_EQ(view->camera(), nullptr);
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(EngineSceneView, MoveWithoutAnimationReportsRestAsynchronouslyWithOneCamera) {
    view->setCamera(cameraAt(0, 0, 30), false);
    // willMove is reported synchronously inside setCamera; change and idle wait for the main
    // queue.
    EXPECT_EQ(delegate->names(), (std::vector<std::string>{"willMove"}));
    EXPECT_FALSE(delegate->events[0].fromGesture);
    runMainQueue();
    ASSERT_EQ(delegate->names(), (std::vector<std::string>{"willMove", "change", "idle"}));
    EXPECT_EQ(delegate->events[1].camera, delegate->events[2].camera);
    // The requested zoom of 30 comes back clamped to the maximum of 23.
    EXPECT_EQ(delegate->events[2].camera->zoom(), 23.0f);
    EXPECT_NEAR(delegate->events[2].camera->target().latitude, kTarget.latitude, 1e-9);
}

TEST_F(EngineSceneView, EveryCameraReadIsANewObject) {
    view->setCamera(cameraAt(20, 30, 18), false);
    auto first = view->camera();
    auto second = view->camera();
    // Each read gives a different pointer with equal contents, so callers get a snapshot rather
    // than the live camera.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->zoom(), second->zoom());
    EXPECT_NEAR(first->rotation(), 20, 1e-4);
    EXPECT_NEAR(first->viewingAngle(), 30, 1e-4);
}

TEST_F(EngineSceneView, ViewingAngleIsKeptWithinFiftyFiveDegrees) {
    struct Case {
        double requested;
        double expected;
    };
    // Tilt is clamped to the range 0 to 55, and NaN is taken as 55.
    for (Case c : {Case{80, 55}, Case{-10, 0}, Case{std::nan(""), 55}, Case{30, 30}}) {
        view->setCamera(cameraAt(0, c.requested, 18), false);
        EXPECT_NEAR(view->camera()->viewingAngle(), c.expected, 1e-4) << c.requested;
    }
}

TEST_F(EngineSceneView, ZoomLimitOfOneViewAppliesToEveryView) {
    auto other = QuorvelMapEngineSceneView::create({0, 0, 320, 480});
    other->setCamera(cameraAt(0, 0, 18), false);
    // The limit is set on view, yet other's maxZoom() still reads its own 23 while its camera is
    // clamped to 20.
    view->setMaxZoom(20);
    EXPECT_EQ(view->maxZoom(), 20.0f);
    EXPECT_EQ(other->maxZoom(), 23.0f);  // its own last setting
    other->setCamera(cameraAt(0, 0, 22), false);
    EXPECT_EQ(other->camera()->zoom(), 20.0f);
    // The minimum set on other likewise clamps view: 16 becomes 19.
    other->setMinZoom(19);
    view->setCamera(cameraAt(0, 0, 16), false);
    EXPECT_EQ(view->camera()->zoom(), 19.0f);
}

TEST_F(EngineSceneView, ZoomThatIsNoNumberKeepsTheCameraZoom) {
    view->setCamera(cameraAt(0, 0, 18), false);
    for (float zoom : {std::nanf(""), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()}) {
        // NaN and ±infinity zooms are ignored: the zoom stays 18 and the projection stays finite.
        view->setCamera(cameraAt(0, 0, zoom), false);
        EXPECT_EQ(view->camera()->zoom(), 18.0f) << zoom;
        EXPECT_TRUE(std::isfinite(view->projection()->topLeftCoordinate().latitude));
    }
    // The animated rotation call ignores a NaN zoom too; after 0.3 s the zoom is still 18.
    view->setCameraWithRotation(0, 0, std::nanf(""), true);
    runFor(0.3);
    EXPECT_EQ(view->camera()->zoom(), 18.0f);
}

TEST_F(EngineSceneView, TargetThatIsNoCoordinateKeepsTheCameraTarget) {
    view->setCamera(cameraAt(0, 0, 18), false);
    // A NaN latitude leaves the old target in place, and on a view without a camera an invalid
    // target creates none.
    view->setCamera(cameraAt(0, 0, 18, {std::nan(""), 11.0}), false);
    EXPECT_NEAR(view->camera()->target().latitude, kTarget.latitude, 1e-9);
    auto fresh = QuorvelMapEngineSceneView::create({0, 0, 100, 100});
    fresh->setCamera(cameraAt(0, 0, 18, cl::kLocationCoordinate2DInvalid), false);
    EXPECT_EQ(fresh->camera(), nullptr);
}

TEST_F(EngineSceneView, RotationTurnsTheShortWayAndReadsBackWithinOneTurn) {
    view->setCamera(cameraAt(10, 0, 18), false);
    // From 10 to 350 degrees the short turn is −20, so the node passes 0 half-way. Afterwards the
    // rotation reads −10, the same heading as 350.
    view->setCamera(cameraAt(350, 0, 18), true);
    // Half-way the camera shows north up: it turns through 0, not through 180.
    runFor(0.1);
    EXPECT_NEAR(view->cameraNode()->eulerAngles().z(), 0.0, 0.02);
    runFor(0.2);
    EXPECT_NEAR(view->camera()->rotation(), -10, 1e-4);
}

TEST_F(EngineSceneView, RotationStaysShortAfterManyTurns) {
    view->setCamera(cameraAt(10, 0, 18), false);
    for (double turns : {1.0, 2.0, 3.0, -2.0, 7.0}) {
        // Whole extra turns give the same heading: for example 10 + 360 × 7 = 2530 is 10 again. So
        // the node's z angle stays at −10 degrees in radians, which is the rotation negated.
        view->setCamera(cameraAt(10 + 360 * turns, 0, 18), true);
        // No spin: the node shows (nearly) the same angle all along.
        for (int step = 0; step < 5; ++step) {
            runFor(0.05);
            EXPECT_NEAR(view->cameraNode()->eulerAngles().z(), -10 * pi / 180, 1e-4) << turns;
        }
        EXPECT_NEAR(view->camera()->rotation(), 10, 1e-4) << turns;
    }
    // 1990 = 190 + 5 × 360, which is the same heading as −170; abs accepts either 170 or −170.
    view->setCamera(cameraAt(190 + 360 * 5, 0, 18), false);
    EXPECT_NEAR(std::abs(view->camera()->rotation()), 170, 1e-3);
}

TEST_F(EngineSceneView, TargetIsKeptWithinTheBox) {
    view->setCamera(cameraAt(0, 0, 18), false);
    // The box runs from latitude 48.13 to 48.14 and longitude 11.56 to 11.58, as in
    // CameraTargetBoundsTest.
    view->setCameraTargetBoundsNorthEast({48.14, 11.58});
    view->setCameraTargetBoundsSouthWest({48.13, 11.56});
    view->setCamera(cameraAt(0, 0, 18, {48.2, 11.57}), false);  // beside the north edge
    EXPECT_NEAR(view->camera()->target().latitude, 48.14, 1e-9);
    EXPECT_NEAR(view->camera()->target().longitude, 11.57, 1e-9);
    view->setCamera(cameraAt(0, 0, 18, {48.0, 11.0}), false);  // beyond the south-west corner
    EXPECT_NEAR(view->camera()->target().latitude, 48.13, 1e-9);
    EXPECT_NEAR(view->camera()->target().longitude, 11.56, 1e-9);
    // An invalid corner removes the box, so the target at latitude 48.0 is kept.
    view->setCameraTargetBoundsSouthWest(cl::kLocationCoordinate2DInvalid);
    view->setCamera(cameraAt(0, 0, 18, {48.0, 11.0}), false);
    EXPECT_NEAR(view->camera()->target().latitude, 48.0, 1e-9);
}

TEST_F(EngineSceneView, GestureStepsReportRestOnceAfterTheLastStep) {
    view->setCamera(cameraAt(0, 0, 18), false);
    runMainQueue();
    delegate->events.clear();
    // The projection is read once, and each step takes the current target from it, so the five
    // steps add up to 50 map points east.
    auto projection = view->cameraProjection();
    for (int step = 0; step < 5; ++step) {
        WorldMapPoint target = projection->cameraTargetMapPoint();
        // Each step passes true as the fifth argument and is expected to report willMove with
        // fromGesture set.
        view->internalSetCamera({target.x + 10, target.y}, 0, 0, 18, true, false);
        runFor(0.01);
    }
    EXPECT_EQ(delegate->named("willMove").size(), 5u);
    for (const auto& e : delegate->named("willMove")) {
        EXPECT_TRUE(e.fromGesture);
    }
    EXPECT_TRUE(delegate->named("idle").empty());
    // The steps ran at 0, 0.01, …, 0.04 s and the loop ended at 0.05 s, so this call reaches 0.085
    // s.
    runFor(0.035);  // 0.045 s after the last step
    EXPECT_TRUE(delegate->named("idle").empty());
    // Time is now 0.095 s; the single idle is expected at 0.09 s, that is 0.05 s after the last
    // step.
    runFor(0.01);
    ASSERT_EQ(delegate->named("change").size(), 1u);
    ASSERT_EQ(delegate->named("idle").size(), 1u);
    EXPECT_NEAR(delegate->named("idle")[0].time, 0.04 + 0.05, 1e-9);
    EXPECT_EQ(delegate->named("change")[0].camera, delegate->named("idle")[0].camera);
}

TEST_F(EngineSceneView, AnimatedMoveShowsIntermediateZoomsAndReportsRestAtTheEnd) {
    view->setCamera(cameraAt(0, 0, 16), false);
    runMainQueue();
    delegate->events.clear();
    view->setCamera(cameraAt(0, 0, 20), true);
    EXPECT_EQ(delegate->names(), (std::vector<std::string>{"willMove"}));
    // At the moment of the call the projection still shows zoom 16; the zoom only changes as time
    // runs.
    EXPECT_EQ(view->cameraProjection()->mapZoom(), 16.0f);  // glides from the old zoom
    runFor(0.1);
    // After 0.1 s the zoom lies between the two, within 16.5 to 19.5, and no idle has come yet.
    float halfWay = view->cameraProjection()->mapZoom();
    EXPECT_GT(halfWay, 16.5f);
    EXPECT_LT(halfWay, 19.5f);
    EXPECT_TRUE(delegate->named("idle").empty());
    // By 0.25 s the move has ended, with one idle at zoom 20.
    runFor(0.15);
    ASSERT_EQ(delegate->named("idle").size(), 1u);
    EXPECT_EQ(delegate->named("idle")[0].camera->zoom(), 20.0f);
}

TEST_F(EngineSceneView, NewMoveEndsTheRunningOneWhichReportsItsRestOnce) {
    view->setCamera(cameraAt(0, 0, 16), false);
    runMainQueue();
    delegate->events.clear();
    view->setCamera(cameraAt(0, 0, 22), true);
    runFor(0.1);
    // This non-animated move arrives while the zoom-22 animation runs, and the projection jumps to
    // 17 at once.
    view->setCamera(cameraAt(0, 0, 17), false);
    EXPECT_EQ(view->cameraProjection()->mapZoom(), 17.0f);
    runFor(0.5);
    // The replaced move reports its rest before the new move begins; its zoom steps are
    // gone, so both rest reports show where the camera now is.
    ASSERT_EQ(delegate->names(), (std::vector<std::string>{"willMove", "willMove", "change", "idle",
                                                           "change", "idle"}));
    // The replaced move's idle shows 17, not a zoom on the way to 22.
    EXPECT_EQ(delegate->named("idle")[0].camera->zoom(), 17.0f);
    EXPECT_EQ(delegate->named("idle")[1].camera->zoom(), 17.0f);
    EXPECT_EQ(view->cameraProjection()->mapZoom(), 17.0f);

    delegate->events.clear();
    // The same again with an animated replacement: both moves report idle, the last one at 18.
    view->setCamera(cameraAt(0, 0, 22), true);
    runFor(0.1);
    view->setCamera(cameraAt(0, 0, 18), true);
    runFor(0.5);
    ASSERT_EQ(delegate->named("idle").size(), 2u);
    EXPECT_EQ(delegate->named("idle")[1].camera->zoom(), 18.0f);
    EXPECT_EQ(view->cameraProjection()->mapZoom(), 18.0f);
}

// The camera tick of follow mode moves the camera animated every 0.2 s, each move as
// long as the tick: whether a move has ended or is replaced when the next one comes,
// each reports rest exactly once, in the order of the moves.
TEST_F(EngineSceneView, BackToBackAnimatedMovesEachReportRestOnceInOrder) {
    // Moves are spaced 0.1, 0.2 and 0.3 s apart: shorter than, equal to and longer than one tick.
    for (double spacing : {0.1, 0.2, 0.3}) {
        SCOPED_TRACE(spacing);
        view->setCamera(cameraAt(0, 0, 18), false);
        runFor(0.5);
        delegate->events.clear();
        for (int move = 1; move <= 10; ++move) {
            // Move k turns to k degrees and shifts longitude by k × 1e-4. After ten moves the
            // rotation is 10 and the longitude is kTarget + 1e-3.
            view->setCamera(
                cameraAt(move, 0, 18, {kTarget.latitude, kTarget.longitude + 1e-4 * move}), true);
            runFor(spacing);
        }
        runFor(0.5);
        ASSERT_EQ(delegate->named("willMove").size(), 10u);
        ASSERT_EQ(delegate->named("idle").size(), 10u);
        ASSERT_EQ(delegate->named("change").size(), 10u);
        // The k-th rest report comes after the k-th move began and before the one after
        // next; the cameras it shows never go back.
        std::vector<std::size_t> willMoveAt;
        std::vector<std::size_t> idleAt;
        for (std::size_t i = 0; i < delegate->events.size(); ++i) {
            const auto& name = delegate->events[i].name;
            if (name == "willMove") {
                willMoveAt.push_back(i);
            } else if (name == "idle") {
                idleAt.push_back(i);
            }
        }
        // Starts below any longitude, so the first comparison passes.
        double lastLongitude = -180;
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_GT(idleAt[k], willMoveAt[k]) << k;
            if (k + 2 < 10) {
                // Rest report k must come before move k + 2 begins, so each report lags at most
                // one move behind.
                EXPECT_LT(idleAt[k], willMoveAt[k + 2]) << k;
            }
            double longitude = delegate->named("idle")[k].camera->target().longitude;
            EXPECT_GE(longitude, lastLongitude) << k;
            lastLongitude = longitude;
        }
        EXPECT_NEAR(lastLongitude, kTarget.longitude + 1e-3, 1e-9);
        EXPECT_NEAR(delegate->named("idle")[9].camera->rotation(), 10, 1e-4);
    }
}

TEST_F(EngineSceneView, MoveAfterGestureStepsTakesOverTheirRestReport) {
    view->setCamera(cameraAt(0, 0, 16), false);
    runMainQueue();
    delegate->events.clear();
    WorldMapPoint target = view->cameraProjection()->cameraTargetMapPoint();
    // One gesture step at zoom 16, followed 0.01 s later by an animated move.
    view->internalSetCamera({target.x + 10, target.y}, 0, 0, 16, true, false);
    runFor(0.01);
    view->setCamera(cameraAt(0, 0, 20), true);
    runFor(0.5);
    ASSERT_EQ(delegate->named("idle").size(), 1u);
    EXPECT_EQ(delegate->named("idle")[0].camera->zoom(), 20.0f);
    // Only one idle is expected, with zoom 20, at about 0.21 s; the gesture step gets no separate
    // rest report.
    EXPECT_NEAR(delegate->named("idle")[0].time, 0.01 + 0.2, 0.02);
}

TEST_F(EngineSceneView, ReleasedViewSendsNoRestEvents) {
    view->setCamera(cameraAt(0, 0, 16), false);
    // The view is released before the main queue runs, so only the synchronous willMove is
    // recorded.
    view.reset();
    runMainQueue();
    EXPECT_EQ(delegate->names(), (std::vector<std::string>{"willMove"}));
}

TEST_F(EngineSceneView, InitialiseCreatesTheFirstCameraOnlyOnce) {
    // The first call creates the camera and records 19 as initialMapZoom; the later call changes
    // neither zoom nor target.
    view->initialiseWithTarget(kTarget, 19);
    EXPECT_EQ(view->initialMapZoom(), 19.0f);
    ASSERT_NE(view->camera(), nullptr);
    EXPECT_EQ(view->camera()->zoom(), 19.0f);
    view->initialiseWithTarget({10, 10}, 17);
    EXPECT_EQ(view->camera()->zoom(), 19.0f);
    EXPECT_NEAR(view->camera()->target().latitude, kTarget.latitude, 1e-9);

    auto other = QuorvelMapEngineSceneView::create({0, 0, 100, 100});
    // An invalid target leaves a new view without a camera.
    other->initialiseWithTarget(cl::kLocationCoordinate2DInvalid, 18);
    EXPECT_EQ(other->camera(), nullptr);
}

TEST_F(EngineSceneView, LayoutGivesTheProjectionTheViewSize) {
    view->setCamera(cameraAt(0, 0, 18), false);
    view->setFrame({0, 0, 400, 300});
    // Layout passes the 400 × 300 frame on to the projection's mapDimensions.
    view->layoutIfNeeded();
    EXPECT_EQ(view->cameraProjection()->mapDimensions(), (ScreenPoint{400, 300}));
}

// --- elements ----------------------------------------------------------------------

LevelPlanNode& attachPlan(const QuorvelMapEngineSceneViewPtr& view,
                          std::shared_ptr<LevelPlanNode>& plan) {
    // The corners are (48.1370, 11.5750) and (48.1380, 11.5770), with midpoint (48.1375, 11.5760).
    // The plan is written to the caller's pointer so that it outlives this call.
    plan = LevelPlanNode::create({48.1370, 11.5750}, {48.1380, 11.5770});
    plan->setMap(view);
    return *plan;
}

TEST_F(EngineSceneView, FirstLevelPlanCentresTheCameraAndFitsItsCorners) {
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    auto projection = view->cameraProjection();
    ASSERT_NE(projection, nullptr);
    EXPECT_NEAR(projection->cameraTarget().lat, 48.1375, 1e-9);
    EXPECT_NEAR(projection->cameraTarget().lon, 11.5760, 1e-9);
    // The zoom that fits the plan's corners is compared exactly with the zoom the view chose.
    float fit = projection->zoomLevelToFit({48.1370, 11.5750}, {48.1380, 11.5770});
    EXPECT_EQ(view->initialMapZoom(), fit);
    EXPECT_EQ(view->camera()->zoom(), fit);
    // Attached plans hang directly under the default scene's root node.
    EXPECT_EQ(plan->parent(), view->defaultScene()->rootNode());
}

TEST_F(EngineSceneView, FirstPlainElementStartsAtZoom18Point5) {
    auto element = GeoNode::create();
    // A bare GeoNode on a view without a camera starts it at zoom 18.5 with target latitude 0.
    element->setMap(view);
    EXPECT_EQ(view->initialMapZoom(), 18.5f);
    EXPECT_EQ(view->camera()->zoom(), 18.5f);
    EXPECT_NEAR(view->camera()->target().latitude, 0, 1e-9);
    // Later elements change neither centre nor zoom.
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    EXPECT_EQ(view->camera()->zoom(), 18.5f);
    EXPECT_NEAR(view->camera()->target().latitude, 0, 1e-9);
}

TEST_F(EngineSceneView, ElementOnAViewWithCameraKeepsTheCamera) {
    view->setCamera(cameraAt(0, 0, 17), false);
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    // -1 means the view chose no initial zoom, because a camera was already set.
    EXPECT_EQ(view->initialMapZoom(), -1.0f);
    EXPECT_EQ(view->camera()->zoom(), 17.0f);
    EXPECT_NEAR(view->camera()->target().latitude, kTarget.latitude, 1e-9);
}

TEST_F(EngineSceneView, DetachingDropsProjectionUserInfoAndScene) {
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    plan->setUserInfo(std::string("mine"));
    EXPECT_EQ(std::any_cast<std::string>(plan->userInfo()), "mine");
    // Detaching with nullptr clears parent, projection, user info and map alike.
    plan->setMap(nullptr);
    EXPECT_EQ(plan->parent(), nullptr);
    EXPECT_EQ(plan->cameraProjection(), nullptr);
    EXPECT_FALSE(plan->userInfo().has_value());
    EXPECT_EQ(plan->map(), nullptr);
}

// An engine of some other kind: elements only attach to engine views.
class ForeignEngine : public QuorvelMapEngine {
  public:
    std::shared_ptr<ui::View> view() override { return nullptr; }
    std::optional<cg::Color> backgroundColor() const override { return std::nullopt; }
    void setBackgroundColor(const std::optional<cg::Color>&) override {}
    std::shared_ptr<QuorvelMapEngineDelegate> delegate() const override { return nullptr; }
    void setDelegate(const std::shared_ptr<QuorvelMapEngineDelegate>&) override {}
    std::shared_ptr<QuorvelMapProjection> projection() const override { return nullptr; }
    QuorvelMapEngineCameraPtr camera() const override { return nullptr; }
    bool enableRotationGesture() const override { return true; }
    void setEnableRotationGesture(bool) override {}
    bool enableTiltGesture() const override { return true; }
    void setEnableTiltGesture(bool) override {}
    bool enableZoomGesture() const override { return true; }
    void setEnableZoomGesture(bool) override {}
    bool enableScrollGesture() const override { return true; }
    void setEnableScrollGesture(bool) override {}
    float maxZoom() const override { return 23; }
    void setMaxZoom(float) override {}
    float maxSupportedZoom() const override { return 23; }
    float minZoom() const override { return 15; }
    void setMinZoom(float) override {}
    float minSupportedZoom() const override { return 15; }
    cl::LocationCoordinate2D cameraTargetBoundsNorthEast() const override { return {}; }
    void setCameraTargetBoundsNorthEast(cl::LocationCoordinate2D) override {}
    cl::LocationCoordinate2D cameraTargetBoundsSouthWest() const override { return {}; }
    void setCameraTargetBoundsSouthWest(cl::LocationCoordinate2D) override {}
    void initialiseWithTarget(cl::LocationCoordinate2D, float) override {}
    void setCamera(const QuorvelMapEngineCameraPtr&, bool) override {}
    void setCameraWithRotation(double, double, float, bool) override {}
};

TEST_F(EngineSceneView, SettingAnotherKindOfEngineDetaches) {
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    auto foreign = std::make_shared<ForeignEngine>();
    // With an engine that is not a scene view, map() reports that engine, but the plan leaves the
    // scene and loses its projection.
    plan->setMap(foreign);
    EXPECT_EQ(plan->map(), foreign);
    EXPECT_EQ(plan->parent(), nullptr);
    EXPECT_EQ(plan->cameraProjection(), nullptr);
}

// Every level change makes a new engine view; an element set onto it straight from the
// old one leaves the old view as a detach does (its user info stays) and is placed by
// the new view's projection, exactly as one attached to the new view alone.
TEST_F(EngineSceneView, AnElementMovedToAnotherViewIsPlacedByIt) {
    const cl::LocationCoordinate2D there{kTarget.latitude, kTarget.longitude + 0.0067};  // 500 m
    // Makes a Location shifted east by the given degrees of longitude, used for polygon corners.
    auto at = [](cl::LocationCoordinate2D c, double east) {
        return std::make_shared<cl::Location>(c.latitude, c.longitude + east);
    };
    struct Case {
        const char* what;
        std::function<std::shared_ptr<GeoNode>()> make;
    };
    // make builds a fresh element on each call, so moved and alone start out identical.
    const Case cases[] = {
        {"marker",
         [&] {
             auto marker = MarkerNode::create();
             marker->setMarkerIcon(gfx::Image::filled(8, 8, {255, 0, 0, 255}));
             marker->setCoordinate(there);
             return std::shared_ptr<GeoNode>(marker);
         }},
        {"circle",
         [&] {
             auto circle = CircleNode::create();
             circle->setCoordinate(there);
             circle->setRadius(5);
             return std::shared_ptr<GeoNode>(circle);
         }},
        {"polygon",
         [&] {
             auto polygon = PolygonNode::create();
             polygon->setPolygonCorners({at(there, 0), at(there, 1e-4), at(there, 2e-4)});
             return std::shared_ptr<GeoNode>(polygon);
         }},
        {"level plan",
         [&] {
             return std::shared_ptr<GeoNode>(LevelPlanNode::create(
                 Coordinate::from(there),
                 Coordinate::from({there.latitude + 1e-3, there.longitude + 1e-3})));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = QuorvelMapEngineSceneView::create({0, 0, 320, 480});
        first->setCamera(cameraAt(0, 0, 18), false);
        auto second = QuorvelMapEngineSceneView::create({0, 0, 320, 480});
        // The two views centre on targets 500 m apart, so a position left over from the first view
        // would differ from one placed by the second.
        second->setCamera(cameraAt(0, 0, 18, there), false);

        auto moved = c.make();
        moved->setMap(first);
        // Lets time pass on the first view before the element is moved.
        runFor(0.05);
        // Set just before the move to check that moving keeps user info, unlike detaching with
        // nullptr.
        moved->setUserInfo(std::string("desk"));
        moved->setMap(second);
        auto alone = c.make();
        alone->setMap(second);
        runFor(0.05);

        EXPECT_EQ(moved->parent(), second->defaultScene()->rootNode());
        // The moved element must be gone from the first view's root node.
        for (const auto& child : first->defaultScene()->rootNode()->childNodes()) {
            EXPECT_NE(child, moved);
        }
        EXPECT_EQ(moved->cameraProjection(), second->cameraProjection());
        EXPECT_EQ(std::any_cast<std::string>(moved->userInfo()), "desk");
        EXPECT_NEAR(moved->position().x(), alone->position().x(), 1e-3);
        EXPECT_NEAR(moved->position().y(), alone->position().y(), 1e-3);
        // For polygons the drawn path is compared too: the first point of each path element,
        // within 1e-6.
        if (auto polygon = std::dynamic_pointer_cast<PolygonNode>(moved)) {
            auto reference = std::dynamic_pointer_cast<PolygonNode>(alone);
            ASSERT_TRUE(polygon->lastPath() && reference->lastPath());
            const auto& got = polygon->lastPath()->elements();
            const auto& want = reference->lastPath()->elements();
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].points[0].x, want[i].points[0].x, 1e-6) << i;
                EXPECT_NEAR(got[i].points[0].y, want[i].points[0].y, 1e-6) << i;
            }
        }
    }
}

TEST_F(EngineSceneView, ReleasingTheViewDetachesItsElements) {
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    auto plain = scn::Node::create();
    // A plain node sits under the root next to the plan; after the view is released, the plan is
    // expected to have neither parent nor projection.
    view->addNodeToRootNode(plain);
    view.reset();
    EXPECT_EQ(plan->parent(), nullptr);
    EXPECT_EQ(plan->cameraProjection(), nullptr);
}

TEST_F(EngineSceneView, SceneWalkSetsTheRenderingOrderOfDirectChildrenOnly) {
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    auto low = GeoNode::create();
    low->setMap(view);
    auto tileLike = GeoNode::create();
    tileLike->setZIndex(18);
    tileLike->setMap(view);
    auto nested = GeoNode::create();
    nested->setZIndex(50);
    plan->addChildNode(nested);
    auto plain = scn::Node::create();
    plain->setRenderingOrder(7);
    view->addNodeToRootNode(plain);
    auto extreme = GeoNode::create();
    extreme->setZIndex(std::numeric_limits<std::int64_t>::min() + 5);
    extreme->setMap(view);

    // The expected orders fit zIndex − 100 for direct GeoNode children: the plan's 25 gives −75,
    // tileLike's 18 gives −82, and low, with no zIndex set, gives −100. The nested node (zIndex
    // 50) stays at 0 and the plain node keeps 7. For min + 5, subtracting 100 would go below the
    // int64 minimum, and the result is expected to stay at that minimum.
    view->updateRendering();
    EXPECT_EQ(plan->renderingOrder(), -75);
    EXPECT_EQ(low->renderingOrder(), -100);
    EXPECT_EQ(tileLike->renderingOrder(), -82);
    EXPECT_EQ(nested->renderingOrder(), 0);
    EXPECT_EQ(plain->renderingOrder(), 7);
    EXPECT_EQ(extreme->renderingOrder(), std::numeric_limits<std::int64_t>::min());
}

// --- factory -------------------------------------------------------------------------

TEST(EngineFactory, MakesAnEngineViewWithoutCameraAndDetachedPlans) {
    auto factory = QuorvelMapEngineFactory::lookup();
    ASSERT_NE(factory, nullptr);
    // createMap gives a scene view with an empty frame, no camera and a white background.
    auto map = factory->createMap();
    ASSERT_NE(map, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<QuorvelMapEngineSceneView>(map), nullptr);
    EXPECT_EQ(map->view()->frame(), cg::Rect());
    EXPECT_EQ(map->camera(), nullptr);
    EXPECT_EQ(map->backgroundColor(), cg::Color::white());

    auto image = gfx::Image::filled(4, 4, {255, 0, 0, 255});
    // A factory plan keeps the given image, stays detached, has z-index 25, is not tappable and is
    // a QuorvelMapOverlay.
    auto plan = factory->createLevelPlanNodeWith(image, {48.0, 11.0}, {48.001, 11.001});
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->levelPlanImage(), image);
    EXPECT_EQ(plan->map(), nullptr);
    EXPECT_EQ(plan->zIndex(), 25);
    EXPECT_FALSE(plan->tappable());
    EXPECT_NE(std::dynamic_pointer_cast<QuorvelMapOverlay>(plan), nullptr);
}

}  // namespace

// The client's object can be tested where it lies; without one the test sees an empty value.
TEST_F(EngineSceneView, UserInfoIsTestedInPlace) {
    std::shared_ptr<LevelPlanNode> plan;
    attachPlan(view, plan);
    // The pointer form of std::any_cast returns null for an empty any or a different type, so the
    // predicate returns false rather than throwing.
    const auto isMine = [](const std::any& info) {
        const auto* text = std::any_cast<std::string>(&info);
        return text != nullptr && *text == "mine";
    };
    // No user info is set yet, so the predicate sees an empty value.
    EXPECT_FALSE(plan->userInfoSatisfies(isMine));
    plan->setUserInfo(std::string("mine"));
    EXPECT_TRUE(plan->userInfoSatisfies(isMine));
    plan->setMap(nullptr);
    // Detaching drops user info, so the predicate is false again.
    EXPECT_FALSE(plan->userInfoSatisfies(isMine));
}

}  // namespace engine_scene_view_test
