/*
 * Drives a real QuorvelMapEngineSceneView inside a 320 × 480 window with injected touches and the
 * main run loop. It checks what the engine reports to its delegate and how the camera moves.
 * GestureDelegate records every callback with its name, element, coordinate and run-loop time. The
 * Gestures fixture puts the camera at kTarget at zoom 18, lets the engine settle and clears the
 * record, so each test sees only its own events. Tests then place markers, polygons, circles,
 * level plans or tiles, and touch the screen. They run the loop long enough for timed reports such
 * as the double-tap wait or the rest report, then compare the recorded events and the camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/SceneKit/CircleNode.h"
#include "QuorvelMapEngine/SceneKit/LevelPlanNode.h"
#include "QuorvelMapEngine/SceneKit/MarkerNode.h"
#include "QuorvelMapEngine/SceneKit/PolygonNode.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/TileLayer/MapTileNode.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

// Named, so the helpers stay apart from other test files in a unity build.
namespace gesture_test {

using dispatch::RunLoop;
using std::numbers::pi;

const cl::LocationCoordinate2D kTarget{48.137154, 11.576124};
// The middle of the 320 × 480 view, where kTarget is shown after set-up.
const cg::Point kCentre{160, 240};

cl::LocationCoordinate2D metresFrom(cl::LocationCoordinate2D c, double bearingDegrees,
                                    double metres) {
    // getCoordinate takes the bearing in radians, so degrees are converted; 0 is north and 90 is
    // east.
    return GeoUtils::getCoordinate(c, bearingDegrees * pi / 180, metres);
}

// Records every event the engine sends, in order.
class GestureDelegate : public QuorvelMapEngineDelegate {
  public:
    struct Event {
        std::string name;
        // Only willMove fills this, from the engine's flag.
        bool fromGesture = false;
        cl::LocationCoordinate2D coordinate{};
        // The marker or overlay given to the callback; null for camera, tap and long-press events.
        std::shared_ptr<QuorvelMapOverlay> element;
        // Run-loop time of the record, used to measure the delay between events.
        double time = 0;
    };

    void mapViewWillMoveFromGesture(bool fromGesture) override { record("willMove", fromGesture); }
    void mapViewDidChangeCamera(const QuorvelMapEngineCameraPtr&) override { record("change"); }
    void mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr&) override { record("idle"); }
    void mapViewDidTapAt(cl::LocationCoordinate2D c) override { record("tapAt", false, c); }
    void mapViewDidLongPressAt(cl::LocationCoordinate2D c) override {
        record("longPressAt", false, c);
    }
    // The return value tells the engine whether the delegate took the tap; with false the engine
    // moves the camera to the marker.
    bool mapViewDidTapMarker(const std::shared_ptr<QuorvelMapMarker>& marker) override {
        record("tapMarker", false, {}, marker);
        return handlesMarkerTaps;
    }
    void mapViewDidTapAtOverlay(const std::shared_ptr<QuorvelMapOverlay>& overlay) override {
        record("tapOverlay", false, {}, overlay);
    }
    void mapViewDidBeginDraggingMarker(const std::shared_ptr<QuorvelMapMarker>& m) override {
        record("beginDrag", false, {}, m);
    }
    void mapViewDidEndDraggingMarker(const std::shared_ptr<QuorvelMapMarker>& m) override {
        record("endDrag", false, {}, m);
    }
    void mapViewDidDragMarker(const std::shared_ptr<QuorvelMapMarker>& m) override {
        record("drag", false, {}, m);
    }

    // The names of the events other than camera events.
    std::vector<std::string> gestureEvents() const {
        std::vector<std::string> names;
        for (const auto& e : events) {
            // willMove, change and idle are camera events and are dropped; the rest keep their
            // order.
            if (e.name != "willMove" && e.name != "change" && e.name != "idle") {
                names.push_back(e.name);
            }
        }
        return names;
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const Event& e) { return e.name == name; }));
    }
    // Returns a pointer into events, which is valid only until events changes, for example by
    // clear or a further record.
    const Event* first(const std::string& name) const {
        for (const auto& e : events) {
            if (e.name == name) {
                return &e;
            }
        }
        return nullptr;
    }

    // Returned from mapViewDidTapMarker; a test sets it to false to leave the marker tap to the
    // engine.
    bool handlesMarkerTaps = true;
    std::vector<Event> events;

  private:
    // Marker callbacks pass their marker here converted to a QuorvelMapOverlay pointer, so the
    // element can be compared with the created node.
    void record(std::string name, bool fromGesture = false,
                cl::LocationCoordinate2D coordinate = {},
                std::shared_ptr<QuorvelMapOverlay> element = nullptr) {
        events.push_back(
            {std::move(name), fromGesture, coordinate, std::move(element), RunLoop::main().now()});
    }
};

class Gestures : public testing::Test {
  protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 320, 480});
        view = QuorvelMapEngineSceneView::create({0, 0, 320, 480});
        window->addSubview(view);
        view->setDelegate(delegate);
        view->setCamera(QuorvelMapEngineCamera::create(kTarget, 0, 0, 18), false);
        // Runs off the reports caused by setting the first camera and clears them before any test
        // starts.
        settle();
        start = view->camera()->target();
        touch = std::make_unique<ui::TouchInjector>(window);
    }
    // Lets pending rest reports and frames pass, then forgets the events so far.
    void settle() {
        // Half a second is longer than the double-tap wait and the 0.05 s rest delay seen below.
        RunLoop::main().runFor(0.5);
        delegate->events.clear();
    }

    CameraProjection& projection() { return *view->cameraProjection(); }
    // Uses the current camera, so the same coordinate gives a different point after the camera
    // moves.
    cg::Point pointOf(cl::LocationCoordinate2D c) { return projection().screenCoordinateFor(c); }

    std::shared_ptr<MarkerNode> markerAt(cl::LocationCoordinate2D at) {
        auto marker = MarkerNode::create();
        // A solid 30 × 30 icon. The zoom test taps 50 points from the marker to miss it.
        marker->setMarkerIcon(gfx::Image::filled(30, 30, {200, 30, 30, 255}));
        marker->setCoordinate(at);
        marker->setMap(view);
        return marker;
    }
    std::shared_ptr<PolygonNode> squareAround(cl::LocationCoordinate2D centre, double metres) {
        std::vector<cl::LocationPtr> corners;
        for (double bearing : {45.0, 135.0, 225.0, 315.0}) {
            // Each corner lies metres · √2 along a diagonal, which is metres north or south and
            // east or west of the centre. For 20 m that gives corners 28.3 m out and a square 40 m
            // wide.
            auto c = metresFrom(centre, bearing, metres * std::sqrt(2.0));
            corners.push_back(std::make_shared<cl::Location>(c.latitude, c.longitude));
        }
        // The factory returns a more general polygon type; the cast assumes it is a PolygonNode.
        auto polygon = std::dynamic_pointer_cast<PolygonNode>(
            QuorvelMapEngineFactory::lookup()->createMapPolygonWithCorners(corners));
        polygon->setColor(cg::Color{0, 0, 1, 0.5});
        polygon->setMap(view);
        return polygon;
    }
    std::shared_ptr<LevelPlanNode> planAround(cl::LocationCoordinate2D centre, double metres) {
        // The south-west corner is `metres` south then west, and the north-east corner is `metres`
        // north then east. So the plan is 2 · metres wide: 200 m for 100.
        auto plan = LevelPlanNode::create(
            Coordinate::from(metresFrom(metresFrom(centre, 180, metres), 270, metres)),
            Coordinate::from(metresFrom(metresFrom(centre, 0, metres), 90, metres)));
        plan->setLevelPlanImage(gfx::Image::filled(8, 8, {240, 240, 240, 255}));
        plan->setMap(view);
        return plan;
    }

    ZoomLimitsGuard limits;
    std::shared_ptr<GestureDelegate> delegate = std::make_shared<GestureDelegate>();
    std::shared_ptr<ui::Window> window;
    QuorvelMapEngineSceneViewPtr view;
    std::unique_ptr<ui::TouchInjector> touch;
    // The camera target after set-up (kTarget through the map-point round trip).
    cl::LocationCoordinate2D start;
};

// --- taps -------------------------------------------------------------------------------

TEST_F(Gestures, ATapOnEmptyGroundReportsItsCoordinateOnceNoDoubleTapCanFollow) {
    cg::Point p{100, 150};
    auto expected = projection().worldCoordinateFor(p);
    window->touchDown(1, p);
    RunLoop::main().runFor(0.05);
    window->touchUp(1, p);
    // For 0.3 s after the lift nothing is reported while a second tap could still come; by 0.4 s
    // the single tap has been reported.
    RunLoop::main().runFor(0.3);
    EXPECT_TRUE(delegate->gestureEvents().empty());
    RunLoop::main().runFor(0.1);
    ASSERT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"tapAt"}));
    EXPECT_NEAR(delegate->first("tapAt")->coordinate.latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(delegate->first("tapAt")->coordinate.longitude, expected.longitude, 1e-9);
    // A tap does not move the camera.
    EXPECT_EQ(delegate->count("willMove"), 0);
}

TEST_F(Gestures, ATapScansMarkerThenElementThenGround) {
    // All three sit at kTarget, the screen centre: a plan 200 m wide, a square 40 m wide, and the
    // marker on top.
    auto plan = planAround(kTarget, 100);
    auto polygon = squareAround(kTarget, 20);
    auto marker = markerAt(kTarget);
    RunLoop::main().runFor(0.05);  // a frame gives the marker its size on screen

    struct Case {
        std::string what;
        bool markerTappable;
        bool polygonTappable;
        bool planTappable;
        std::vector<std::string> events;
        std::shared_ptr<QuorvelMapOverlay> reported;
    };
    const Case cases[] = {
        {"marker first", true, true, true, {"tapMarker"}, marker},
        {"a marker that is not tappable is passed by", false, true, true, {"tapOverlay"}, polygon},
        {"then the level plan", false, false, true, {"tapOverlay"}, plan},
        {"then the ground", false, false, false, {"tapAt"}, nullptr},
    };
    // Each case switches off one more element, so the tap falls through in the order marker,
    // polygon, plan, ground.
    for (const Case& c : cases) {
        marker->setTappable(c.markerTappable);
        polygon->setTappable(c.polygonTappable);
        plan->setTappable(c.planTappable);
        delegate->events.clear();
        touch->tap(kCentre);
        RunLoop::main().runFor(0.5);
        EXPECT_EQ(delegate->gestureEvents(), c.events) << c.what;
        // The ground case has no element to compare.
        if (c.reported) {
            auto event = delegate->first(c.events.front());
            ASSERT_TRUE(event) << c.what;
            EXPECT_EQ(event->element, c.reported) << c.what;
        }
    }
    // Away from the polygon the plan is found, outside the plan the ground.
    plan->setTappable(true);
    delegate->events.clear();
    // 50 m east lies outside the 20 m half-width square and inside the 100 m half-width plan. The
    // polygon is also still untappable from the last case.
    touch->tap(pointOf(metresFrom(kTarget, 90, 50)));
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"tapOverlay"}));
    EXPECT_EQ(delegate->first("tapOverlay")->element, plan);
}

// What is drawn on top is found first at every zoom: the circle and the polygon lie a
// little above the map plane, which makes them nearer to the camera than the marker
// drawn over them once zoomed in far enough.
TEST_F(Gestures, ATapFindsTheElementDrawnOnTopAtEveryZoom) {
    // Seven zooms, 16 to 22, each with fresh elements.
    for (float zoom = 16; zoom <= 22; ++zoom) {
        SCOPED_TRACE(zoom);
        view->setCamera(QuorvelMapEngineCamera::create(kTarget, 0, 0, zoom), false);
        settle();
        // 80 points on screen, in metres at this zoom.
        const double eighty = GeoUtils::getDistanceBetween(
            projection().worldCoordinateFor(kCentre),
            projection().worldCoordinateFor({kCentre.x + 80, kCentre.y}));
        auto circle = CircleNode::create();
        circle->setCoordinate(kTarget);
        // The circle radius and the square's half width both span 80 screen points. Taps 50 points
        // from the centre therefore land on them and off the marker.
        circle->setRadius(eighty);
        circle->setColor(cg::Color{0, 1, 0, 0.5});
        auto polygon = squareAround(kTarget, eighty);
        polygon->setTappable(true);
        auto marker = markerAt(kTarget);

        struct Case {
            const char* what;
            std::shared_ptr<GeoNode> under;
            cg::Point at;
            std::string event;
            std::shared_ptr<QuorvelMapOverlay> found;
        };
        const Case cases[] = {
            {"a marker over a circle", circle, kCentre, "tapMarker", marker},
            {"a marker over a polygon", polygon, kCentre, "tapMarker", marker},
            {"the circle beside the marker",
             circle,
             {kCentre.x + 50, kCentre.y},
             "tapOverlay",
             circle},
            {"the polygon beside the marker",
             polygon,
             {kCentre.x, kCentre.y + 50},
             "tapOverlay",
             polygon},
        };
        // squareAround attached the polygon; it is detached so that each case has only its own
        // element under the marker.
        polygon->setMap(nullptr);
        for (const Case& c : cases) {
            c.under->setMap(view);
            RunLoop::main().runFor(0.05);  // a frame gives the marker its size on screen
            delegate->events.clear();
            touch->tap(c.at);
            RunLoop::main().runFor(0.5);
            EXPECT_EQ(delegate->gestureEvents(), std::vector<std::string>{c.event}) << c.what;
            // If the expected event is missing, the comparison above fails and no null pointer is
            // read.
            if (const auto* event = delegate->first(c.event)) {
                EXPECT_EQ(event->element, c.found) << c.what;
            }
            c.under->setMap(nullptr);
        }
        // Detached so markers do not pile up from one zoom to the next.
        marker->setMap(nullptr);
    }
}

TEST_F(Gestures, AMarkerTapTheDelegateLeavesMovesTheCameraToTheMarker) {
    // The marker is 30 m east of the camera target.
    auto aside = metresFrom(kTarget, 90, 30);
    auto marker = markerAt(aside);
    RunLoop::main().runFor(0.05);
    delegate->handlesMarkerTaps = false;
    touch->tap(pointOf(aside));
    // One second is long enough for the camera to arrive at the marker and report rest.
    RunLoop::main().runFor(1.0);
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"tapMarker"}));
    auto willMove = delegate->first("willMove");
    ASSERT_TRUE(willMove);
    // The camera moves because of the engine's own marker handling, not a gesture, so willMove
    // reports false.
    EXPECT_FALSE(willMove->fromGesture);
    EXPECT_EQ(delegate->count("idle"), 1);
    EXPECT_NEAR(view->camera()->target().latitude, aside.latitude, 1e-7);
    EXPECT_NEAR(view->camera()->target().longitude, aside.longitude, 1e-7);
    // Only the target changes; the zoom stays at 18.
    EXPECT_EQ(view->camera()->zoom(), 18.0f);
}

TEST_F(Gestures, ATapOnATileReportsTheGround) {
    auto layer = MapTileNode::create();
    // Tiles must exist after a single 0.05 s run, which the assertion below requires.
    layer->setSynchronousLayer(true);
    layer->setMap(view);
    RunLoop::main().runFor(0.05);
    ASSERT_FALSE(layer->mapTiles().empty());
    // Tiles without picture have no geometry; give them one.
    for (const auto& tile : layer->mapTiles().begin()->second) {
        tile->setImage(gfx::Image::filled(4, 4, {0, 200, 0, 255}));
    }
    touch->tap(kCentre);
    RunLoop::main().runFor(0.5);
    // A tile is not reported as an overlay; the tap counts as ground.
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"tapAt"}));
}

TEST_F(Gestures, ADoubleTapZoomsInByOneWithAnimation) {
    // The gesture switches leave the double tap alone.
    for (bool switchesOn : {true, false}) {
        SCOPED_TRACE(switchesOn);
        view->setEnableZoomGesture(switchesOn);
        view->setEnableScrollGesture(switchesOn);
        view->setEnableRotationGesture(switchesOn);
        view->setEnableTiltGesture(switchesOn);
        view->setCamera(QuorvelMapEngineCamera::create(kTarget, 0, 0, 18), false);
        settle();
        // A tap count of 2 sends a double tap; willMove is already recorded when the call returns.
        touch->tap(kCentre, 2);
        auto willMove = delegate->first("willMove");
        ASSERT_TRUE(willMove);
        EXPECT_TRUE(willMove->fromGesture);
        RunLoop::main().runFor(0.1);
        // Part way after 0.1 s, so the zoom change is animated and not immediate.
        EXPECT_GT(projection().mapZoom(), 18.0f);  // on its way
        EXPECT_LT(projection().mapZoom(), 19.0f);
        RunLoop::main().runFor(0.5);
        EXPECT_EQ(view->camera()->zoom(), 19.0f);
        // The double tap reports no single tap, and the animation ends in exactly one rest report.
        EXPECT_TRUE(delegate->gestureEvents().empty());  // no single tap
        EXPECT_EQ(delegate->count("idle"), 1);
    }
}

// --- pinch, rotation, pan -----------------------------------------------------------------

TEST_F(Gestures, APinchDoublingTheFingerDistanceZoomsInByOne) {
    // Going from 80 to 160 points doubles the distance: 18 + 1 = 19.
    touch->pinch(kCentre, 80, 160);
    EXPECT_NEAR(projection().mapZoom(), 19.0f, 1e-4);
    // Going from 160 to 40 points is a quarter: 19 - 2 = 17.
    touch->pinch(kCentre, 160, 40);
    EXPECT_NEAR(projection().mapZoom(), 17.0f, 1e-4);
    // Within the limits.
    touch->pinch(kCentre, 10, 200);
    touch->pinch(kCentre, 10, 200);
    EXPECT_EQ(projection().mapZoom(), 23.0f);
}

TEST_F(Gestures, WithZoomingOffAPinchLeavesTheZoom) {
    view->setEnableZoomGesture(false);
    touch->pinch(kCentre, 80, 160);
    EXPECT_EQ(projection().mapZoom(), 18.0f);
}

// Every pinch step handles the change since the previous step, also while zooming is
// off: zooming switched on in the middle of a pinch zooms by what follows only.
TEST_F(Gestures, APinchStepWhileZoomingIsOffIsNotZoomedLater) {
    // Sends both fingers in one event, placed symmetrically about kCentre and `distance` apart,
    // then runs the loop briefly.
    auto fingersApart = [&](double distance, ui::TouchPhase phase) {
        window->sendTouches({{1, phase, {kCentre.x - distance / 2, kCentre.y}},
                             {2, phase, {kCentre.x + distance / 2, kCentre.y}}});
        RunLoop::main().runFor(0.02);
    };
    view->setEnableZoomGesture(false);
    fingersApart(80, ui::TouchPhase::Began);
    for (double distance = 100; distance <= 160; distance += 20) {
        fingersApart(distance, ui::TouchPhase::Moved);
    }
    // The steps from 80 to 160 while zooming is off change nothing.
    EXPECT_EQ(projection().mapZoom(), 18.0f);
    view->setEnableZoomGesture(true);
    // After zooming is switched on, only the steps from 160 to 320 count. That factor of 2 gives
    // 18 + 1 = 19, not 18 + log2(320 / 80) = 20.
    for (double distance = 200; distance <= 320; distance += 40) {
        fingersApart(distance, ui::TouchPhase::Moved);
    }
    fingersApart(320, ui::TouchPhase::Ended);
    EXPECT_NEAR(projection().mapZoom(), 19.0f, 1e-4);  // 160 to 320 points: twice as far
}

TEST_F(Gestures, TwoFingersTurningRotateTheMapWithThem) {
    touch->rotate(kCentre, 100, 0, 0.5);
    EXPECT_NEAR(projection().mapRotation(), 0.5, 1e-6);
    // The projection holds radians, while the camera reports degrees with the opposite sign: 0.5
    // rad is about -28.65°.
    EXPECT_NEAR(view->camera()->rotation(), -0.5 * 180 / pi, 1e-4);
    view->setEnableRotationGesture(false);
    // With rotation off the second turn leaves 0.5.
    touch->rotate(kCentre, 100, 0, 0.5);
    EXPECT_NEAR(projection().mapRotation(), 0.5, 1e-6);
}

TEST_F(Gestures, PinchAndRotationRunTogether) {
    // A doubled distance and a 0.4 rad turn in the same touches both apply.
    touch->pinchAndRotate(kCentre, 80, 160, 0, 0.4);
    EXPECT_NEAR(projection().mapZoom(), 19.0f, 1e-3);
    EXPECT_NEAR(projection().mapRotation(), 0.4, 1e-3);
}

TEST_F(Gestures, AOneFingerPanMovesTheMapWithTheFinger) {
    // Each drag starts at kCentre but from the camera the previous drag left.
    for (cg::Point to : {cg::Point{220, 240}, cg::Point{160, 300}, cg::Point{110, 180}}) {
        cg::Point from = kCentre;
        auto under = projection().worldCoordinateFor(from);
        touch->drag(from, to, 0.3, 10);
        cg::Point now = pointOf(under);
        // The coordinate under the start point ends under the end point, to 0.01 points.
        EXPECT_NEAR(now.x, to.x, 0.01) << to.x << "," << to.y;
        EXPECT_NEAR(now.y, to.y, 0.01) << to.x << "," << to.y;
    }
}

TEST_F(Gestures, PanStepsReportWillMoveEachAndRestOnce0_05SecondsAfterTheLast) {
    // Five steps in 0.05 s.
    touch->drag({100, 100}, {200, 100}, 0.05, 5);
    EXPECT_EQ(delegate->count("willMove"), 5);
    for (const auto& e : delegate->events) {
        if (e.name == "willMove") {
            EXPECT_TRUE(e.fromGesture);
        }
    }
    EXPECT_EQ(delegate->count("idle"), 0);
    double lastStep = 0;
    for (const auto& e : delegate->events) {
        if (e.name == "willMove") {
            lastStep = e.time;
        }
    }
    RunLoop::main().runFor(0.2);
    // Over the whole drag, one change and one idle are recorded, not one per step.
    ASSERT_EQ(delegate->count("change"), 1);
    ASSERT_EQ(delegate->count("idle"), 1);
    // The rest report comes 0.05 s after the last step, measured with the recorded run-loop times.
    EXPECT_NEAR(delegate->first("idle")->time - lastStep, 0.05, 1e-6);
}

TEST_F(Gestures, ATwoFingerVerticalPanTiltsOneDegreePerPointUpToFiftyFiveDegrees) {
    // Two fingers moving 20 points up give 20°.
    touch->drag({160, 300}, {160, 280}, 0.3, 10, 2);
    EXPECT_NEAR(view->camera()->viewingAngle(), 20, 1e-3);
    touch->drag({160, 280}, {160, 290}, 0.3, 10, 2);
    // Moving 10 points down brings the tilt back to 10°.
    EXPECT_NEAR(view->camera()->viewingAngle(), 10, 1e-3);
    touch->drag({160, 400}, {160, 200}, 0.3, 10, 2);
    // 200 points up would be 210° but is held at 55°.
    EXPECT_NEAR(view->camera()->viewingAngle(), 55, 1e-4);
    auto target = view->camera()->target();
    // Tilting does not move the target.
    EXPECT_NEAR(target.latitude, kTarget.latitude, 1e-9);
}

TEST_F(Gestures, ATwoFingerHorizontalPanScrolls) {
    auto before = view->camera()->target();
    // A mainly horizontal two-finger drag scrolls without tilting, and moving right moves the
    // target west.
    touch->drag({100, 240}, {200, 245}, 0.3, 10, 2);
    EXPECT_EQ(view->camera()->viewingAngle(), 0);
    EXPECT_LT(view->camera()->target().longitude, before.longitude);
}

TEST_F(Gestures, WithScrollingOffOnlyTheTiltRemains) {
    view->setEnableScrollGesture(false);
    auto before = view->camera()->target();
    // With scrolling off, a one-finger drag, horizontal or vertical, neither moves the camera nor
    // reports willMove.
    touch->drag({100, 240}, {200, 240}, 0.3, 10, 1);
    touch->drag({160, 240}, {160, 340}, 0.3, 10, 1);
    EXPECT_EQ(view->camera()->target(), before);
    EXPECT_EQ(delegate->count("willMove"), 0);
    // Two fingers moving vertically still tilt.
    touch->drag({160, 300}, {160, 280}, 0.3, 10, 2);
    EXPECT_NEAR(view->camera()->viewingAngle(), 20, 1e-3);
    EXPECT_EQ(view->camera()->target(), before);

    view->setEnableTiltGesture(false);
    // With tilting off too, the tilt stays at 20°.
    touch->drag({160, 300}, {160, 280}, 0.3, 10, 2);
    EXPECT_NEAR(view->camera()->viewingAngle(), 20, 1e-3);
}

TEST_F(Gestures, WithScrollingOnAPanNeverRunsWithAPinch) {
    // Two fingers moving apart while also sliding sideways: whichever begins first
    // keeps the touches.
    window->touchDown(1, {140, 240});
    window->touchDown(2, {180, 240});
    RunLoop::main().runFor(0.02);
    for (int step = 1; step <= 10; ++step) {
        // The fingers start 40 points apart and end 160 apart, while both slide 30 points right.
        double d = 20 + step * 6;
        double shift = step * 3;
        window->sendTouches({{1, ui::TouchPhase::Moved, {160 - d + shift, 240}},
                             {2, ui::TouchPhase::Moved, {160 + d + shift, 240}}});
        RunLoop::main().runFor(0.02);
    }
    window->sendTouches({{1, ui::TouchPhase::Ended, {160 - 80 + 30, 240}},
                         {2, ui::TouchPhase::Ended, {160 + 80 + 30, 240}}});
    bool zoomed = projection().mapZoom() != 18.0f;
    bool scrolled = std::fabs(view->camera()->target().longitude - start.longitude) > 1e-9;
    // Exactly one of the two changes, never both.
    EXPECT_NE(zoomed, scrolled);
}

TEST_F(Gestures, WithoutCameraGesturesDoNothing) {
    // A second view that is never given a camera replaces the fixture's view in the window.
    auto fresh = QuorvelMapEngineSceneView::create({0, 0, 320, 480});
    auto other = std::make_shared<GestureDelegate>();
    fresh->setDelegate(other);
    view->removeFromSuperview();
    window->addSubview(fresh);
    touch->tap(kCentre);
    touch->tap(kCentre, 2);
    touch->drag({100, 100}, {200, 200});
    touch->pinch(kCentre, 50, 100);
    touch->longPress(kCentre);
    RunLoop::main().runFor(1.0);
    // No tap, double tap, drag, pinch or long press reaches the new delegate, and the view still
    // has no camera.
    EXPECT_TRUE(other->events.empty());
    EXPECT_EQ(fresh->camera(), nullptr);
}

// --- long press and drag ------------------------------------------------------------------

TEST_F(Gestures, ALongPressOnEmptyGroundIsReportedWhenTheFingerLifts) {
    cg::Point p{120, 200};
    auto expected = projection().worldCoordinateFor(p);
    window->touchDown(1, p);
    // Holding for a full second reports nothing until the finger lifts.
    RunLoop::main().runFor(1.0);
    EXPECT_TRUE(delegate->gestureEvents().empty());
    window->touchUp(1, p);
    // Reported at the lift, with the coordinate of the press point.
    ASSERT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"longPressAt"}));
    EXPECT_NEAR(delegate->first("longPressAt")->coordinate.latitude, expected.latitude, 1e-9);
    RunLoop::main().runFor(1.0);
    // A second later, no tap has followed the long press.
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"longPressAt"}));
}

TEST_F(Gestures, ALongPressDragsADraggableMarkerWithTheFinger) {
    auto marker = markerAt(kTarget);
    marker->setIsDraggable(true);
    RunLoop::main().runFor(0.05);
    window->touchDown(1, kCentre);
    // Holding 0.6 s on a draggable marker starts the drag before the finger lifts.
    RunLoop::main().runFor(0.6);
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"beginDrag"}));
    EXPECT_EQ(view->draggingMarker(), marker);
    ASSERT_TRUE(view->lastDraggingPoint());

    cg::Point to{200, 300};
    for (int step = 1; step <= 4; ++step) {
        // Four equal moves to (200, 300), each reporting a drag.
        window->touchMove(1, {kCentre.x + (to.x - kCentre.x) * step / 4,
                              kCentre.y + (to.y - kCentre.y) * step / 4});
        RunLoop::main().runFor(0.02);
    }
    EXPECT_EQ(delegate->count("drag"), 4);
    // The presented position follows the finger.
    cg::Point shown = pointOf(marker->presentedCoordinate());
    EXPECT_NEAR(shown.x, to.x, 0.01);
    EXPECT_NEAR(shown.y, to.y, 0.01);
    EXPECT_EQ(marker->coordinate(), kTarget);  // the coordinate stays as set
    // The map stays where it is while the marker is dragged.
    EXPECT_EQ(view->camera()->target(), start);
    EXPECT_EQ(delegate->count("willMove"), 0);

    window->touchUp(1, to);
    // endDrag comes last and the drag state is cleared. The press is not also reported as a long
    // press.
    EXPECT_EQ(delegate->gestureEvents().back(), "endDrag");
    EXPECT_EQ(view->draggingMarker(), nullptr);
    EXPECT_FALSE(view->lastDraggingPoint());
    EXPECT_EQ(delegate->count("longPressAt"), 0);
}

TEST_F(Gestures, ALongPressThatMovesOntoADraggableMarkerStartsDraggingIt) {
    auto aside = metresFrom(kTarget, 90, 20);
    auto marker = markerAt(aside);
    marker->setIsDraggable(true);
    RunLoop::main().runFor(0.05);
    window->touchDown(1, kCentre);
    RunLoop::main().runFor(0.6);
    // The held finger is 20 m from the marker, so no drag begins.
    EXPECT_TRUE(delegate->gestureEvents().empty());
    window->touchMove(1, pointOf(aside));
    // Reaching the marker starts the drag at once, without running the loop.
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"beginDrag"}));
    window->touchUp(1, pointOf(aside));
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"beginDrag", "endDrag"}));
}

TEST_F(Gestures, AFingerLiftedOverADraggableMarkerStartsNoDragThatNothingWouldEnd) {
    auto aside = metresFrom(kTarget, 90, 20);
    auto marker = markerAt(aside);
    marker->setIsDraggable(true);
    RunLoop::main().runFor(0.05);
    window->touchDown(1, kCentre);
    RunLoop::main().runFor(0.6);
    // The finger lifts at the marker in the same event as it gets there.
    window->touchUp(1, pointOf(aside));
    // No drag begins, so the lift reports an ordinary long press.
    EXPECT_EQ(view->draggingMarker(), nullptr);
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"longPressAt"}));
    // The other gestures still work.
    delegate->events.clear();
    // A later tap is reported as usual, so no gesture is left half open.
    touch->tap({60, 60});
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(delegate->gestureEvents(), (std::vector<std::string>{"tapAt"}));
}

TEST_F(Gestures, DuringADragOtherFingersNeitherTapNorMoveTheMap) {
    auto marker = markerAt(kTarget);
    marker->setIsDraggable(true);
    RunLoop::main().runFor(0.05);
    window->touchDown(1, kCentre);
    RunLoop::main().runFor(0.6);
    ASSERT_EQ(view->draggingMarker(), marker);
    // A second finger taps elsewhere, then drags.
    window->touchDown(2, {50, 50});
    RunLoop::main().runFor(0.05);
    window->touchUp(2, {50, 50});
    RunLoop::main().runFor(0.5);
    window->touchDown(3, {50, 400});
    for (int step = 1; step <= 5; ++step) {
        window->touchMove(3, {50.0 + step * 20, 400});
        RunLoop::main().runFor(0.02);
    }
    window->touchUp(3, {150, 400});
    window->touchUp(1, kCentre);
    RunLoop::main().runFor(0.5);
    // Neither the second finger's tap nor the third finger's drag is reported or moves the camera.
    // The first finger's lift ends the drag exactly once.
    EXPECT_EQ(delegate->count("tapAt"), 0);
    EXPECT_EQ(delegate->count("willMove"), 0);
    EXPECT_EQ(view->camera()->target(), start);
    EXPECT_EQ(delegate->count("endDrag"), 1);
}

}  // namespace gesture_test
