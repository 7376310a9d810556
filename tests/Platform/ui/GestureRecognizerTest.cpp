/*
 * Checks how gesture recognisers compete for touches and how touches reach views. It covers single
 * taps held back by a double tap and a long press, pan translation and velocity, and pinch and
 * rotation running together under a delegate's say. It also covers cancellation, and views hearing
 * touch-down, end or cancel depending on the recognisers. The MapGestures fixture puts six
 * recognisers on one full-window view, all sharing a MapDelegate, and registers them in a set
 * order. Log records every action as "name:state" along with the run-loop time, so a test can
 * compare the exact sequence and when each step fired.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Event.h"
#include "Platform/ui/LongPressGestureRecognizer.h"
#include "Platform/ui/PanGestureRecognizer.h"
#include "Platform/ui/PinchGestureRecognizer.h"
#include "Platform/ui/RotationGestureRecognizer.h"
#include "Platform/ui/TapGestureRecognizer.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"

using namespace ui;
using dispatch::RunLoop;
using State = GestureRecognizerState;

namespace {

// States outside the listed values come out as "?".
const char* stateName(State s) {
    switch (s) {
        case State::Possible:
            return "possible";
        case State::Began:
            return "began";
        case State::Changed:
            return "changed";
        case State::Ended:
            return "ended";
        case State::Cancelled:
            return "cancelled";
        case State::Failed:
            return "failed";
    }
    return "?";
}

// Logs "name:state" for every action, and the times of the actions.
struct Log {
    std::vector<std::string> entries;
    std::vector<double> times;
    // The action captures this and copies name, so the Log must stay alive as long as the
    // recogniser can fire.
    void watch(const std::shared_ptr<GestureRecognizer>& r, std::string name) {
        r->addAction([this, name](GestureRecognizer& g) {
            entries.push_back(name + ":" + stateName(g.state()));
            // The main run loop's clock is recorded, which lets a test check that a waiting tap
            // fired at the right moment.
            times.push_back(RunLoop::main().now());
        });
    }
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
    }
};

// The recogniser delegate of the map: everything may run together, except a pan with
// anything while `scrolling` is on.
struct MapDelegate : GestureRecognizerDelegate {
    bool scrolling = true;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer& a,
                                                            GestureRecognizer& b) override {
        // Any pair that includes a pan is allowed to run together only while scrolling is off;
        // every other pair may always run together.
        bool pan =
            dynamic_cast<PanGestureRecognizer*>(&a) || dynamic_cast<PanGestureRecognizer*>(&b);
        return pan ? !scrolling : true;
    }
};

// A view that logs the touches it receives.
struct TouchLoggingView : View {
    std::vector<std::string> calls;
    void touchesBegan(const TouchSet& t, const Event&) override {
        calls.push_back("began" + std::to_string(t.size()));
    }
    void touchesMoved(const TouchSet&, const Event&) override { calls.push_back("moved"); }
    void touchesEnded(const TouchSet&, const Event&) override { calls.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { calls.push_back("cancelled"); }
};

// The engine view's set of recognisers, created in its order.
class MapGestures : public testing::Test {
  protected:
    void SetUp() override {
        window = Window::create({0, 0, 320, 480});
        map = View::make<TouchLoggingView>(cg::Rect{0, 0, 320, 480});
        window->addSubview(map);
        delegate = std::make_shared<MapDelegate>();
        pinch = PinchGestureRecognizer::create();
        rotation = RotationGestureRecognizer::create();
        pan = PanGestureRecognizer::create();
        tap = TapGestureRecognizer::create(1);
        doubleTap = TapGestureRecognizer::create(2);
        longPress = LongPressGestureRecognizer::create();
        // The single tap is held until both the double tap and the long press have failed, so it
        // never fires at lift time.
        tap->requireGestureRecognizerToFail(doubleTap);
        tap->requireGestureRecognizerToFail(longPress);
        std::vector<std::pair<std::shared_ptr<GestureRecognizer>, std::string>> all{
            {pinch, "pinch"}, {rotation, "rotation"}, {pan, "pan"},
            {tap, "tap"},     {doubleTap, "double"},  {longPress, "long"}};
        // Each recogniser gets the shared delegate, joins the map view and is logged, in the order
        // of the list above.
        for (auto& [r, name] : all) {
            r->setDelegate(delegate);
            map->addGestureRecognizer(r);
            log.watch(r, name);
        }
        touch = std::make_unique<TouchInjector>(window);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TouchLoggingView> map;
    std::shared_ptr<MapDelegate> delegate;
    std::shared_ptr<PinchGestureRecognizer> pinch;
    std::shared_ptr<RotationGestureRecognizer> rotation;
    std::shared_ptr<PanGestureRecognizer> pan;
    std::shared_ptr<TapGestureRecognizer> tap;
    std::shared_ptr<TapGestureRecognizer> doubleTap;
    std::shared_ptr<LongPressGestureRecognizer> longPress;
    std::unique_ptr<TouchInjector> touch;
    Log log;
};

}  // namespace

TEST_F(MapGestures, ASingleTapWaitsForTheDoubleTapAndTheLongPressToFail) {
    window->touchDown(1, {100, 100});
    // Down at 0 and up at 0.1: too short for a long press and not yet past the double-tap window,
    // so nothing is recognised.
    RunLoop::main().runFor(0.1);
    window->touchUp(1, {100, 100});
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(tap->hasPendingRecognition());
    RunLoop::main().runFor(0.3);
    EXPECT_TRUE(log.entries.empty());  // the double tap may still come
    // At 0.5 the double tap's window after the lift has closed, so the held tap ends at 0.1 +
    // kMaximumTapInterval.
    RunLoop::main().runFor(0.1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tap:ended"}));
    EXPECT_NEAR(log.times[0], 0.1 + TapGestureRecognizer::kMaximumTapInterval, 1e-9);
    RunLoop::main().runFor(1);
    // After recognising, every recogniser returns to Possible and the router holds none of them in
    // play.
    EXPECT_EQ(tap->state(), State::Possible);  // reset for the next gesture
    EXPECT_EQ(doubleTap->state(), State::Possible);
    EXPECT_TRUE(window->touchRouter().recognizersInPlay().empty());
}

TEST_F(MapGestures, ADoubleTapRecognisesAndTheSingleTapNever) {
    touch->tap({100, 100}, 2);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"double:ended"}));
    // The double tap's success fails the waiting single tap, which is then reset rather than left
    // pending.
    EXPECT_EQ(tap->state(), State::Possible);  // failed and reset, not left waiting
    RunLoop::main().runFor(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"double:ended"}));
    touch->tap({100, 100});  // a later single tap still works
    RunLoop::main().runFor(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"double:ended", "tap:ended"}));
    log.entries.clear();
    // The second touch knew it was the second tap.
    window->touchDown(7, {50, 50});
    RunLoop::main().runFor(0.05);
    window->touchUp(7, {50, 50});
    RunLoop::main().runFor(0.1);
    window->touchDown(8, {52, 50});
    // Touch 8 comes within the interval and 2 points from touch 7, so it is counted as a second
    // tap. Touch 7 has lifted, so index 0 is touch 8.
    EXPECT_EQ(window->activeTouches().at(0)->tapCount(), 2);
    window->touchUp(8, {52, 50});
}

TEST_F(MapGestures, TapsTooFarApartOrTooSlowAreTwoSingleTaps) {
    touch->tap({100, 100});
    RunLoop::main().runFor(0.1);
    // 100 points apart is too far for a double tap, so each tap waits out its own interval and
    // ends alone.
    touch->tap({200, 100});  // 100 points away
    RunLoop::main().runFor(1);
    EXPECT_EQ(log.count("tap:ended"), 1);  // the first one waited, the second as well
    EXPECT_EQ(log.count("double:ended"), 0);
    log.entries.clear();
    touch->tap({100, 100}, 2, 0.05, 0.5);  // a gap longer than the tap interval
    RunLoop::main().runFor(1);
    EXPECT_EQ(log.count("tap:ended"), 2);
    EXPECT_EQ(log.count("double:ended"), 0);
}

TEST_F(MapGestures, ALongPressBeginsAfterHalfASecondFollowsTheFingerAndEndsOnLift) {
    window->touchDown(1, {100, 100});
    // The long press has not begun at 0.49 s but has begun by 0.51 s.
    RunLoop::main().runFor(0.49);
    EXPECT_TRUE(log.entries.empty());
    RunLoop::main().runFor(0.02);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"long:began"}));
    // Once begun, movement does not fail the long press; it reports Changed and then Ended on
    // lift.
    window->touchMove(1, {140, 100});  // moving after it began is part of it
    window->touchUp(1, {140, 100});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"long:began", "long:changed", "long:ended"}));
    RunLoop::main().runFor(1);
    // The long press was recognised rather than failing, so the tap that required it to fail never
    // fires.
    EXPECT_EQ(log.count("tap:ended"), 0);
    // A long press recognised took the touch from the map view.
    EXPECT_EQ(map->calls, (std::vector<std::string>{"began1", "cancelled"}));
}

TEST_F(MapGestures, APanReportsTranslationVelocityAndTouchCountAndCanBeResetEachStep) {
    // The engine resets the translation after every step and adds the steps up.
    cg::Point total;
    std::vector<std::size_t> touches;
    cg::Point velocity;
    pan->addAction([&](GestureRecognizer&) {
        // Zeroing the translation after every step makes each callback report only the latest
        // step, and the running sum gives the whole drag.
        total = total + pan->translationInView(map.get());
        velocity = pan->velocityInView(map.get());
        touches.push_back(pan->numberOfTouches());
        pan->setTranslation({0, 0}, map.get());
    });
    // 60 points in 6 steps over 0.3 s is 10 points every 0.05 s, which is the 200 points per
    // second expected for the velocity.
    touch->drag({100, 100}, {160, 100}, 0.3, 6);
    EXPECT_EQ(log.entries.front(), "pan:began");
    EXPECT_EQ(log.entries.back(), "pan:ended");
    EXPECT_NEAR(total.x, 60, 1e-9);  // nothing of the drag is lost to the start threshold
    EXPECT_NEAR(total.y, 0, 1e-9);
    EXPECT_NEAR(velocity.x, 200, 1e-6);  // 10 points per 0.05 s, as the finger lifted
    EXPECT_EQ(touches.front(), 1u);
    RunLoop::main().runFor(1);
    // The pan took the touch, so neither the tap nor the long press is recognised afterwards.
    EXPECT_EQ(log.count("tap:ended"), 0);
    EXPECT_EQ(log.count("long:began"), 0);
}

TEST_F(MapGestures, TwoFingersMovingTogetherPanWithTwoTouchesAndDoNotPinch) {
    std::size_t fingers = 0;
    pan->addAction([&](GestureRecognizer&) { fingers = pan->numberOfTouches(); });
    // Two fingers 40 apart move up together, so their distance and angle stay fixed: pinch and
    // rotation see no change, and the pan counts two touches.
    touch->drag({160, 300}, {160, 200}, 0.3, 10, 2, 40);
    EXPECT_EQ(fingers, 2u);
    EXPECT_EQ(log.count("pinch:began"), 0);
    EXPECT_EQ(log.count("rotation:began"), 0);
    EXPECT_EQ(log.count("pan:ended"), 1);
}

TEST_F(MapGestures, PinchAndRotationRunTogetherAndWithAPanOnlyWhenTheDelegateAllows) {
    // The fingers spread, turn, and their middle moves: with scrolling on, whatever
    // begins first keeps the pan out or is kept out by it.
    delegate->scrolling = false;
    double scale = 1, turned = 0;
    pinch->addAction([&](GestureRecognizer&) { scale = pinch->scale(); });
    rotation->addAction([&](GestureRecognizer&) { turned = rotation->rotation(); });
    auto ids = std::vector<std::int64_t>{1, 2};
    // The fingers start 100 apart, so the half distance is 50 at angle 0.
    window->sendTouches({{1, TouchPhase::Began, {100, 200}}, {2, TouchPhase::Began, {200, 200}}});
    for (int i = 1; i <= 10; ++i) {
        RunLoop::main().runFor(0.02);
        // At i = 10 the half distance is 100, twice the start, giving scale 2. The angle reaches
        // 0.5 rad, and the midpoint has moved 30 points down, which starts the pan.
        double spread = 50 + 5 * i;  // half distance 50 -> 100
        double angle = 0.05 * i;     // 0.5 rad clockwise
        cg::Point mid{150, 200.0 + 3 * i};
        cg::Point half{std::cos(angle) * spread, std::sin(angle) * spread};
        window->sendTouches(
            {{1, TouchPhase::Moved, mid - half}, {2, TouchPhase::Moved, mid + half}});
    }
    window->sendTouches({{1, TouchPhase::Ended, {0, 0}}, {2, TouchPhase::Ended, {0, 0}}});
    EXPECT_EQ(log.count("pinch:began"), 1);
    EXPECT_EQ(log.count("rotation:began"), 1);
    EXPECT_EQ(log.count("pan:began"), 1);
    EXPECT_NEAR(scale, 2.0, 1e-9);
    EXPECT_NEAR(turned, 0.5, 1e-9);

    // The same with scrolling on: the pinch begins first and the pan never does.
    log.entries.clear();
    delegate->scrolling = true;
    touch->pinchAndRotate({150, 200}, 100, 200, 0, 0.5, 0.2, 10);
    EXPECT_EQ(log.count("pinch:began"), 1);
    EXPECT_EQ(log.count("rotation:began"), 1);
    EXPECT_EQ(log.count("pan:began"), 0);
}

TEST_F(MapGestures, AOneFingerPanKeepsPinchAndTapOutWhileScrollingIsOn) {
    window->touchDown(1, {100, 100});
    window->touchMove(1, {100, 130});
    // A 30-point move starts the pan, and with scrolling on it may not run with others, so pinch
    // and tap fail at once.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"pan:began"}));
    EXPECT_EQ(pinch->state(), State::Failed);
    EXPECT_EQ(tap->state(), State::Failed);
    // The pinch has already failed, so a second finger spreading away cannot start one; the finger
    // only joins the pan.
    window->touchDown(2, {200, 100});  // a second finger joins the pan, not a pinch
    window->touchMove(2, {260, 100});
    window->touchUp(1, {100, 130});
    window->touchUp(2, {260, 100});
    EXPECT_EQ(log.count("pinch:began"), 0);
    EXPECT_EQ(log.entries.back(), "pan:ended");
}

TEST_F(MapGestures, RotationIsPositiveClockwiseAndAddsUpWholeTurns) {
    double turned = 0;
    rotation->addAction([&](GestureRecognizer&) { turned = rotation->rotation(); });
    // Both rotations are centred on (160, 240) with radius 100; the first turns from 0 to a
    // quarter turn clockwise.
    touch->rotate({160, 240}, 100, 0, M_PI / 2, 0.3, 10);
    EXPECT_NEAR(turned, M_PI / 2, 1e-9);
    // The rotation is summed step by step, so one and a half turns counterclockwise read as -3π
    // rather than being wrapped.
    touch->rotate({160, 240}, 100, 0, -3 * M_PI, 0.5, 30);
    EXPECT_NEAR(turned, -3 * M_PI, 1e-9);
}

TEST_F(MapGestures, ACancelledTouchCancelsTheActiveGestureAndFailsThePossibleOnes) {
    window->touchDown(1, {100, 100});
    window->touchMove(1, {100, 150});
    // The cancel ends the pan with Cancelled and the other recognisers fail quietly; the second
    // check shows nothing fires later.
    window->touchCancel(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"pan:began", "pan:cancelled"}));
    RunLoop::main().runFor(1);
    EXPECT_EQ(log.entries.size(), 2u);
    // Switching a recogniser off in the middle cancels it too.
    window->touchDown(2, {100, 100});
    window->touchMove(2, {100, 150});
    // Turning off a recogniser that has begun cancels it, and the later move and lift produce no
    // further pan actions.
    pan->setEnabled(false);
    window->touchMove(2, {100, 200});
    window->touchUp(2, {100, 200});
    EXPECT_EQ(log.entries.back(), "pan:cancelled");
    EXPECT_EQ(log.count("pan:began"), 2);
}

TEST(GestureRecognizers, ALongPressThatRequiresATapToFailBeginsWhenTheTapTimesOut) {
    // The side view's pattern: tap, then a long press that requires the tap to fail,
    // then a pan, everything simultaneous.
    struct Yes : GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer&,
                                                                GestureRecognizer&) override {
            return true;
        }
    };
    auto window = Window::create({0, 0, 320, 480});
    auto picture = View::create({0, 0, 320, 480});
    window->addSubview(picture);
    auto yes = std::make_shared<Yes>();
    auto tap = TapGestureRecognizer::create();
    auto longPress = LongPressGestureRecognizer::create();
    auto pan = PanGestureRecognizer::create();
    // The long press waits for the tap to fail, so it begins only once the held touch has
    // outlasted the tap.
    longPress->requireGestureRecognizerToFail(tap);
    Log log;
    for (auto [r, name] : std::vector<std::pair<std::shared_ptr<GestureRecognizer>, std::string>>{
             {tap, "tap"}, {longPress, "long"}, {pan, "pan"}}) {
        r->setDelegate(yes);
        picture->addGestureRecognizer(r);
        log.watch(r, name);
    }
    window->touchDown(1, {50, 50});
    RunLoop::main().runFor(0.6);
    window->touchMove(1, {50, 90});
    window->touchUp(1, {50, 90});
    // The 40-point move both changes the long press and starts the pan, which the delegate allows
    // to run together; both end on lift.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"long:began", "long:changed", "pan:began",
                                                     "long:ended", "pan:ended"}));
    log.entries.clear();
    // A quick tap succeeds, so the long press that waited on it fails and only the tap is logged.
    TouchInjector(window).tap({50, 50});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tap:ended"}));
}

TEST(GestureRecognizers, DelegateAndViewDecideWhetherARecogniserSeesATouchAndMayBegin) {
    struct Picky : GestureRecognizerDelegate {
        bool receive = true;
        bool begin = true;
        bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override {
            return receive;
        }
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    };
    auto window = Window::create({0, 0, 320, 480});
    auto parent = View::create({0, 0, 320, 480});
    auto child = View::create({10, 10, 100, 100});
    window->addSubview(parent);
    parent->addSubview(child);
    auto picky = std::make_shared<Picky>();
    auto tap = TapGestureRecognizer::create();
    tap->setDelegate(picky);
    // The recogniser is on the parent but still receives touches that hit the child.
    parent->addGestureRecognizer(tap);  // on an ancestor of the touched view
    int taps = 0;
    tap->addAction([&](GestureRecognizer&) { ++taps; });
    TouchInjector touches(window);
    touches.tap({20, 20});
    EXPECT_EQ(taps, 1);
    // Refusing the touch means the recogniser never sees it and cannot fire.
    picky->receive = false;
    touches.tap({20, 20});
    EXPECT_EQ(taps, 1);
    picky->receive = true;
    // Refusing to begin stops recognition, and the recogniser is left in Possible, ready for the
    // next touch.
    picky->begin = false;
    touches.tap({20, 20});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tap->state(), State::Possible);
}

TEST(GestureRecognizers, ViewsGetTheirTouchesUnlessARecogniserTakesThem) {
    auto window = Window::create({0, 0, 320, 480});
    auto view = View::make<TouchLoggingView>(cg::Rect{0, 0, 320, 480});
    window->addSubview(view);
    auto tap = TapGestureRecognizer::create();
    view->addGestureRecognizer(tap);
    TouchInjector touches(window);
    // By default a recogniser that fires cancels the touch in its view, so the view hears a cancel
    // instead of ended.
    touches.tap({10, 10});  // the tap recognises on lift: the view hears a cancel
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began1", "cancelled"}));
    view->calls.clear();
    // With cancelling off, the view gets its normal end even though the tap recognised.
    tap->setCancelsTouchesInView(false);
    touches.tap({10, 10});
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began1", "ended"}));
    view->calls.clear();
    // The drag fails the tap, so the view receives all three moves and the end.
    touches.drag({10, 10}, {100, 10}, 0.2, 3);  // the tap fails: the view sees it all
    EXPECT_EQ(view->calls,
              (std::vector<std::string>{"began1", "moved", "moved", "moved", "ended"}));
    // A recogniser that holds touch-down back until it fails.
    view->calls.clear();
    auto holder = LongPressGestureRecognizer::create();
    // Holding touch-down back means the view gets touchesBegan only once this recogniser fails,
    // here when the finger moves 50 points.
    holder->setDelaysTouchesBegan(true);
    view->addGestureRecognizer(holder);
    window->touchDown(1, {10, 10});
    EXPECT_TRUE(view->calls.empty());
    window->touchMove(1, {60, 10});  // the long press fails: touch-down arrives now
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began1"}));
    window->touchUp(1, {60, 10});
}

TEST(GestureRecognizers, TouchesOutsideEveryViewAndUnknownFingersAreIgnored) {
    auto window = Window::create({0, 0, 100, 100});
    // A touch outside every view is still tracked as active until its own lift; the move and lift
    // with unknown ids change nothing.
    window->touchDown(1, {500, 500});
    window->touchMove(99, {1, 1});
    window->touchUp(42, {1, 1});
    EXPECT_EQ(window->activeTouches().size(), 1u);
    window->touchUp(1, {500, 500});
    EXPECT_TRUE(window->activeTouches().empty());
}

TEST(GestureRecognizers, AWaitingRecogniserFailsWhenTheOneItWaitsForRecognises) {
    // Even when the delegate lets them run together, a tap that waits for the double tap
    // fails once the double tap is recognised, and is ready for the next gesture.
    struct Yes : GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer&,
                                                                GestureRecognizer&) override {
            return true;
        }
    };
    auto window = Window::create({0, 0, 320, 480});
    auto yes = std::make_shared<Yes>();
    auto tap = TapGestureRecognizer::create(1);
    auto doubleTap = TapGestureRecognizer::create(2);
    tap->requireGestureRecognizerToFail(doubleTap);
    Log log;
    for (auto [r, name] : std::vector<std::pair<std::shared_ptr<GestureRecognizer>, std::string>>{
             {tap, "tap"}, {doubleTap, "double"}}) {
        r->setDelegate(yes);
        window->addGestureRecognizer(r);
        log.watch(r, name);
    }
    TouchInjector touches(window);
    // Allowing both to run together does not let the waiting tap succeed: it fails on the double
    // tap and resets with nothing pending.
    touches.tap({10, 10}, 2);
    EXPECT_EQ(tap->state(), State::Possible);
    EXPECT_FALSE(tap->hasPendingRecognition());
    RunLoop::main().runFor(1);
    touches.tap({10, 10});
    RunLoop::main().runFor(1);
    // After the double tap only one tap fires, and a later single tap still ends normally, so the
    // earlier failure did not stick.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"double:ended", "tap:ended"}));
}
