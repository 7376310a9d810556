/*
 * Tests how a scroll view moves its content offset, bounces at the edges, zooms a delegate-chosen
 * view and passes touches on to its content. Each test builds a 320 by 480 window holding a 320 by
 * 240 scroll view whose content is 1000 by 240, so only the horizontal offset can move, from 0 to
 * 680. Touches come either from a touch injector that plays whole gestures, or from single window
 * touch calls when a test has to check state in the middle of a gesture. A recording delegate logs
 * each callback by name, and the main run loop is run for set times to let animations,
 * deceleration and the content-touch delay finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/PanGestureRecognizer.h"
#include "Platform/ui/ScrollView.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"

using namespace ui;
using dispatch::RunLoop;

namespace {

// Delegate that appends one name per callback to `calls`, so tests can check both which callbacks
// ran and their order; the ending-drag name also shows whether deceleration follows.
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    // One entry per scroll report, holding the offset read at the moment of that report, so the
    // steps of an animation can be compared in order.
    std::vector<cg::Point> offsets;
    // View handed back when the scroll view asks what to zoom; it stays null until a test sets it,
    // and while it is null zoom requests do nothing.
    std::shared_ptr<View> zoomView;
    void scrollViewDidScroll(ScrollView& s) override {
        calls.push_back("scroll");
        offsets.push_back(s.contentOffset());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willDrag"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "endDrag(decelerate)" : "endDrag");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("endDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        calls.push_back("endAnimation");
    }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(ScrollView&, const std::shared_ptr<View>&) override {
        calls.push_back("willZoom");
    }
    void scrollViewDidZoom(ScrollView&) override { calls.push_back("zoom"); }
    void scrollViewDidEndZooming(ScrollView&, const std::shared_ptr<View>&, double) override {
        calls.push_back("endZoom");
    }
    // Number of logged calls exactly equal to `what`; `endDrag` and `endDrag(decelerate)` are
    // counted separately.
    int count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
};

class ScrollViews : public testing::Test {
  protected:
    // Runs before each test: a fresh window, scroll view, delegate and injector, so no callback
    // log or offset carries over between tests.
    void SetUp() override {
        window = Window::create({0, 0, 320, 480});
        scroll = ScrollView::create({0, 0, 320, 240});
        window->addSubview(scroll);
        // Content 1000 wide in a 320-wide view gives a horizontal range of 0 to 680; content 240
        // high in a 240-high view gives no vertical range.
        scroll->setContentSize({1000, 240});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
        // Touches are injected at the window, so they go through its hit testing to reach the
        // scroll view.
        touch = std::make_unique<TouchInjector>(window);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
    std::unique_ptr<TouchInjector> touch;
};

}  // namespace

TEST_F(ScrollViews, EveryOffsetChangeIsReportedAnimatedOnesAtEachStep) {
    scroll->setContentOffset({50, 0});
    // Setting the same offset a second time must not produce a second scroll report.
    scroll->setContentOffset({50, 0});  // no change, no report
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"scroll"}));
    EXPECT_EQ(scroll->bounds().origin, (cg::Point{50, 0}));
    recorder->calls.clear();
    recorder->offsets.clear();

    // Animated move from 50 to 200; the offset stays at 50 until the run loop runs.
    scroll->setContentOffset({200, 0}, true);
    EXPECT_EQ(scroll->contentOffset(), (cg::Point{50, 0}));  // moves on the clock
    EXPECT_TRUE(scroll->isScrollAnimating());
    // Runs a little past the animation length so the last step and its ending callback have run.
    RunLoop::main().runFor(ScrollView::kAnimationDuration + 0.05);
    EXPECT_EQ(scroll->contentOffset(), (cg::Point{200, 0}));
    EXPECT_GE(recorder->count("scroll"), 15);
    EXPECT_EQ(recorder->calls.back(), "endAnimation");
    // Each reported offset must lie strictly to the right of the one before it, so the animation
    // never stands still or goes back.
    for (std::size_t i = 1; i < recorder->offsets.size(); ++i) {
        EXPECT_GT(recorder->offsets[i].x, recorder->offsets[i - 1].x);
    }
    EXPECT_FALSE(scroll->isScrollAnimating());
    // Offsets set in code are not limited to the content.
    scroll->setContentOffset({-40, 0});
    EXPECT_EQ(scroll->contentOffset().x, -40);
}

TEST_F(ScrollViews, DraggingScrollsAndReportsInTheDelegateOrder) {
    // Finger moves 200 points left, which moves the offset 200 to the right; the drag callbacks
    // open and close the log.
    touch->drag({300, 100}, {100, 100}, 0.2, 4);
    EXPECT_EQ(scroll->contentOffset(), (cg::Point{200, 0}));
    EXPECT_EQ(recorder->calls.front(), "willDrag");
    EXPECT_EQ(recorder->calls.back(), "endDrag");
    EXPECT_FALSE(scroll->isDragging());
    // The content fits vertically: the vertical part of a drag does nothing.
    touch->drag({100, 200}, {100, 100}, 0.2, 4);
    EXPECT_EQ(scroll->contentOffset(), (cg::Point{200, 0}));
}

TEST_F(ScrollViews, PastTheEdgeTheContentFollowsAtHalfSpeedAndSpringsBack) {
    // Driven touch by touch instead of with the injector, so the offset can be read while the
    // finger is still down past the left edge.
    window->touchDown(1, {100, 100});
    window->touchMove(1, {120, 100});
    window->touchMove(1, {200, 100});
    EXPECT_EQ(scroll->contentOffset().x, -50);  // 100 points past the edge, half shown
    // Lifting the finger past the edge ends the drag with deceleration, which springs the offset
    // back to 0 over the next half second.
    window->touchUp(1, {200, 100});
    EXPECT_EQ(recorder->calls.back(), "endDrag(decelerate)");
    EXPECT_TRUE(scroll->isDecelerating());
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_EQ(recorder->calls.back(), "endDecelerating");

    // With bouncing off, a rightward drag from offset 0 stays at 0, and three 300-point leftward
    // drags would reach 900 but stop at 680.
    scroll->setBounces(false);
    touch->drag({100, 100}, {300, 100}, 0.2, 4);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    touch->drag({300, 100}, {0, 100}, 0.2, 4);
    touch->drag({300, 100}, {0, 100}, 0.2, 4);
    touch->drag({300, 100}, {0, 100}, 0.2, 4);
    EXPECT_EQ(scroll->contentOffset().x, 680);  // 1000 - 320
}

TEST_F(ScrollViews, WithScrollingOffDragsDoNothingAndOtherRecognisersGetThem) {
    // Extra pan recognizer added to the scroll view itself; once scrolling is off, its action must
    // still run during the drag.
    auto other = PanGestureRecognizer::create();
    int otherSteps = 0;
    other->addAction([&](GestureRecognizer&) { ++otherSteps; });
    scroll->addGestureRecognizer(other);
    scroll->setScrollEnabled(false);
    touch->drag({300, 100}, {100, 100}, 0.2, 4);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_GT(otherSteps, 0);
    EXPECT_EQ(recorder->count("willDrag"), 0);
}

TEST_F(ScrollViews, ZoomScaleStaysWithinTheLimitsAndScalesTheZoomView) {
    auto picture = View::create({0, 0, 1280, 400});
    scroll->addSubview(picture);
    scroll->setContentSize({1280, 400});
    // The delegate has no zoom view yet, so the scale stays at 1.
    scroll->setZoomScale(0.5);  // no view for zooming yet: nothing happens
    EXPECT_EQ(scroll->zoomScale(), 1);
    recorder->zoomView = picture;
    scroll->setMinimumZoomScale(0.25);
    scroll->setMaximumZoomScale(1.0);
    scroll->setZoomScale(0.25);
    EXPECT_EQ(scroll->zoomScale(), 0.25);
    // At 0.25 the 1280 by 400 picture's frame becomes 320 by 100, and the content size follows
    // that frame.
    EXPECT_EQ(picture->frame(), (cg::Rect{0, 0, 320, 100}));
    EXPECT_EQ(picture->bounds().size, (cg::Size{1280, 400}));  // its own coordinates stay
    EXPECT_EQ(scroll->contentSize(), (cg::Size{320, 100}));
    EXPECT_EQ(recorder->count("zoom"), 1);
    // 5 is above the maximum and becomes 1.0; 0.01 is below the minimum and becomes 0.25; NaN
    // leaves the scale at 0.25.
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 1.0);
    scroll->setZoomScale(0.01);
    EXPECT_EQ(scroll->zoomScale(), 0.25);
    scroll->setZoomScale(NAN);
    EXPECT_EQ(scroll->zoomScale(), 0.25);
    // A maximum below the minimum reads as the minimum.
    scroll->setMaximumZoomScale(0.1);
    EXPECT_EQ(scroll->maximumZoomScale(), 0.25);
}

TEST_F(ScrollViews, PinchingZoomsAroundTheFingersUpToTheLimit) {
    // At scale 0.5 the 640 by 480 picture is 320 by 240, exactly the scroll view, so the pinch
    // centre (160, 120) lies over the picture's middle, (320, 240).
    auto picture = View::create({0, 0, 640, 480});
    scroll->addSubview(picture);
    recorder->zoomView = picture;
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(2.0);
    scroll->setZoomScale(0.5);
    scroll->setContentOffset({0, 0});
    recorder->calls.clear();
    touch->pinch({160, 120}, 100, 500, 0.3, 10);  // five times apart: 2.5, limited to 2.0
    EXPECT_EQ(scroll->zoomScale(), 2.0);
    EXPECT_EQ(recorder->calls.front(), "willZoom");
    EXPECT_EQ(recorder->calls.back(), "endZoom");
    // The picture point that was under the fingers (320, 240 of the picture) is still
    // under them.
    cg::Point under = picture->convertPointFromView({160, 120}, window.get());
    EXPECT_NEAR(under.x, 320, 1e-6);
    EXPECT_NEAR(under.y, 240, 1e-6);
    // 640 by 480 at scale 2.0 gives 1280 by 960.
    EXPECT_EQ(scroll->contentSize(), (cg::Size{1280, 960}));
    // Without a range there is no pinch.
    scroll->setMaximumZoomScale(0.5);
    scroll->setMinimumZoomScale(0.5);
    scroll->setZoomScale(0.5);
    recorder->calls.clear();
    touch->pinch({160, 120}, 100, 500, 0.3, 10);
    EXPECT_EQ(recorder->count("willZoom"), 0);
}

TEST_F(ScrollViews, ContentGetsTouchDownAfterADelayOrNotAtAllWhenADragBeginsFirst) {
    struct Content : View {
        std::vector<std::string> calls;
        void touchesBegan(const TouchSet&, const Event&) override { calls.push_back("began"); }
        void touchesEnded(const TouchSet&, const Event&) override { calls.push_back("ended"); }
        void touchesCancelled(const TouchSet&, const Event&) override {
            calls.push_back("cancelled");
        }
    };
    // Content as large as the content size, so every touch in the scroll view lands on it.
    auto content = View::make<Content>(cg::Rect{0, 0, 1000, 240});
    scroll->addSubview(content);
    // Right after touch-down the content has heard nothing; it gets its touch only once the delay
    // has passed.
    window->touchDown(1, {50, 50});
    EXPECT_TRUE(content->calls.empty());
    RunLoop::main().runFor(ScrollView::kContentTouchDelay + 0.01);
    EXPECT_EQ(content->calls, (std::vector<std::string>{"began"}));
    window->touchMove(1, {10, 50});  // a drag after the content took the touch: cancelled
    window->touchUp(1, {10, 50});
    EXPECT_EQ(content->calls, (std::vector<std::string>{"began", "cancelled"}));

    content->calls.clear();
    touch->tap({50, 50});  // a quick tap reaches the content whole
    EXPECT_EQ(content->calls, (std::vector<std::string>{"began", "ended"}));

    content->calls.clear();
    // A drag that starts moving before the delay has passed takes the touch for the scroll view
    // alone.
    touch->drag({300, 50}, {100, 50}, 0.1, 4);  // a quick drag never reaches it
    EXPECT_TRUE(content->calls.empty());

    // Content touches that may not be cancelled keep the scroll view from dragging.
    content->calls.clear();
    // Earlier drags in this test moved the offset, so it is set back to 0 before checking that
    // this drag leaves it there.
    scroll->setContentOffset({0, 0});
    scroll->setCanCancelContentTouches(false);
    scroll->setDelaysContentTouches(false);
    touch->drag({300, 50}, {100, 50}, 0.2, 4);
    EXPECT_EQ(content->calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scroll->contentOffset().x, 0);
}
