/*
 * Tests view animations driven by the main run loop's clock. Model values set in an animate block
 * apply at once, while the presentation values move as the clock advances. Completions run only
 * from the run loop, with true or false. Reanimating or directly setting a property takes it over
 * from a running animation, and the animator's timer exists only while animations run. The test
 * main resets the run loop to a virtual clock at 0 between tests, so runFor advances time exactly
 * and completion times can be compared to the second.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Animator.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/View.h"

using namespace ui;
using dispatch::RunLoop;

namespace {

// An empty `finished` means the completion has not run yet. `at` records the clock time of the
// call. The closure captures `this`, so the Completion must outlive the animation, as the stack
// objects here do.
struct Completion {
    std::optional<bool> finished;
    double at = -1;
    std::function<void(bool)> callback() {
        return [this](bool f) {
            finished = f;
            at = RunLoop::main().now();
        };
    }
};

class Animation : public testing::Test {
  protected:
    // Resets the shared animator after each test, so animations left running cannot complete
    // inside a later test.
    void TearDown() override { Animator::shared().reset(); }
};

}  // namespace

// Linear over 1 second, at 0.25: alpha 1→0 shows 0.75 and x 0→100 shows 25. The background had no
// colour, so red appears at once and only its alpha rises, to 0.25.
TEST_F(Animation, EndValuesApplyAtOnceAndTheShownValuesMoveOnTheClock) {
    auto v = View::create({0, 0, 100, 100});
    Completion done;
    View::animate(
        1.0, 0, AnimationOptions::CurveLinear,
        [&] {
            v->setAlpha(0);
            v->setFrame({100, 0, 100, 100});
            v->setBackgroundColor(cg::Color::rgba(1, 0, 0));
        },
        done.callback());
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_EQ(v->frame(), (cg::Rect{100, 0, 100, 100}));
    EXPECT_EQ(v->presentationAlpha(), 1);
    EXPECT_TRUE(v->hasRunningAnimations());
    RunLoop::main().runFor(0.25);
    EXPECT_NEAR(v->presentationAlpha(), 0.75, 1e-9);
    EXPECT_NEAR(v->presentationFrame().origin.x, 25, 1e-9);
    // From no colour, only the alpha fades in.
    auto bg = v->presentationBackgroundColor();
    ASSERT_TRUE(bg.has_value());
    EXPECT_NEAR(bg->alpha, 0.25, 1e-9);
    EXPECT_EQ(bg->red, 1);
    EXPECT_FALSE(done.finished.has_value());
}

// Duration 0.5: nothing has run at 0.49; by 0.51 the completion has run with true and records 0.5.
// The view and the animator are then left with no running animation.
TEST_F(Animation, CompletionRunsWithFinishedWhenTheClockPassesTheEndNeverInsideTheCall) {
    auto v = View::create();
    Completion done;
    View::animate(
        0.5, [&] { v->setAlpha(0.5); }, done.callback());
    EXPECT_FALSE(done.finished.has_value());
    RunLoop::main().runFor(0.49);
    EXPECT_FALSE(done.finished.has_value());
    RunLoop::main().runFor(0.02);
    ASSERT_TRUE(done.finished.has_value());
    EXPECT_TRUE(*done.finished);
    EXPECT_DOUBLE_EQ(done.at, 0.5);
    EXPECT_FALSE(v->hasRunningAnimations());
    EXPECT_EQ(Animator::shared().runningAnimationCount(), 0u);
}

// A zero duration still completes on the next run-loop pass, never inside animate. The empty block
// completes at its duration, 0.3. The delayed one starts at 0.3 and ends at 0.3 + 0.2 = 0.5,
// keeping the old centre until its delay passes.
TEST_F(Animation, ZeroDurationAndEmptyBlocksStillCompleteFromTheRunLoop) {
    auto v = View::create();
    Completion instant, empty, delayed;
    View::animate(
        0, [&] { v->setAlpha(0.2); }, instant.callback());
    View::animate(
        0.3, [] {}, empty.callback());
    View::animate(
        0.2, 0.3, AnimationOptions::None,
        [&] {
            v->setCenter({5, 5});
        },
        delayed.callback());
    EXPECT_EQ(v->alpha(), 0.2);
    EXPECT_FALSE(instant.finished.has_value());
    RunLoop::main().runFor(0);
    EXPECT_EQ(instant.finished, std::optional<bool>(true));
    EXPECT_EQ(v->presentationCenter(), (cg::Point{0, 0}));  // still waiting for its delay
    RunLoop::main().runFor(1);
    EXPECT_DOUBLE_EQ(empty.at, 0.3);
    EXPECT_DOUBLE_EQ(delayed.at, 0.5);
    EXPECT_EQ(delayed.finished, std::optional<bool>(true));
}

// At 0.5 the shown alpha is 0.5, and the new animation starts from there. The first animation ends
// with false on the next pass, recorded at 0.5.
TEST_F(Animation, AReanimatedPropertyEndsTheEarlierAnimationWithFinishedNo) {
    auto v = View::create();
    Completion first, second;
    View::animate(
        1.0, 0, AnimationOptions::CurveLinear, [&] { v->setAlpha(0); }, first.callback());
    RunLoop::main().runFor(0.5);
    View::animate(
        1.0, 0, AnimationOptions::CurveLinear, [&] { v->setAlpha(1); }, second.callback());
    // The new animation starts where the old one was shown.
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9);
    EXPECT_FALSE(first.finished.has_value());  // not inside the call
    RunLoop::main().runFor(0);
    EXPECT_EQ(first.finished, std::optional<bool>(false));
    EXPECT_DOUBLE_EQ(first.at, 0.5);
    RunLoop::main().runFor(1.0);
    EXPECT_EQ(second.finished, std::optional<bool>(true));
}

// Setting v's alpha outside a block shows 0.7 at once and takes that property over. The first
// animation keeps running for `other` and only ends, with false, after its full second. `kept`
// animates only alpha, so the unanimated centre write leaves it finishing with true.
TEST_F(Animation, AChangeWithoutAnimationAlsoEndsTheRunningOneUnfinished) {
    auto v = View::create();
    auto other = View::create();
    Completion partly, whole;
    View::animate(
        1.0,
        [&] {
            v->setAlpha(0);
            other->setAlpha(0);
        },
        partly.callback());
    View::animate(
        1.0,
        [&] {
            v->setCenter({10, 10});
        },
        whole.callback());
    v->setAlpha(0.7);  // takes over one of the two properties of the first animation
    EXPECT_EQ(v->presentationAlpha(), 0.7);
    RunLoop::main().runFor(0.1);
    EXPECT_FALSE(partly.finished.has_value());  // `other` still animates
    RunLoop::main().runFor(1.0);
    EXPECT_EQ(partly.finished, std::optional<bool>(false));
    EXPECT_EQ(whole.finished, std::optional<bool>(true));
    // Setting the value it already has takes nothing over.
    Completion kept;
    View::animate(
        1.0, [&] { v->setAlpha(0.1); }, kept.callback());
    View::performWithoutAnimation([&] { v->setCenter(v->center()); });
    RunLoop::main().runFor(1.0);
    EXPECT_EQ(kept.finished, std::optional<bool>(true));
}

// Layout: the panel spans the width and is 44 high. The bottom constant -44 puts it at y 480, and
// a constant of 0 puts it at 480 − 44 = 436. Laying out inside a linear 0.5-second block moves the
// shown y from 480 to 436, so halfway it is 458.
TEST_F(Animation, ConstraintConstantsChangedAndLaidOutInsideABlockAnimateTheFrames) {
    auto container = View::create({0, 0, 320, 480});
    auto panel = View::create();
    container->addSubview(panel);
    container->addConstraints(
        LayoutConstraint::constraintsWithVisualFormat("H:|[p]|", {}, {{"p", panel}}));
    container->addConstraints(
        LayoutConstraint::constraintsWithVisualFormat("V:[p(==44)]", {}, {{"p", panel}}));
    auto bottom = LayoutConstraint::constraintsWithVisualFormat("V:[p]|", {}, {{"p", panel}})[0];
    bottom->setConstant(-44);
    container->addConstraint(bottom);
    container->layoutIfNeeded();
    ASSERT_EQ(panel->frame().origin.y, 480);

    Completion done;
    bottom->setConstant(0);
    View::animate(
        0.5, 0, AnimationOptions::CurveLinear, [&] { container->layoutIfNeeded(); },
        done.callback());
    EXPECT_EQ(panel->frame().origin.y, 436);
    RunLoop::main().runFor(0.25);
    EXPECT_NEAR(panel->presentationFrame().origin.y, 458, 1e-9);
    RunLoop::main().runFor(0.25);
    EXPECT_EQ(done.finished, std::optional<bool>(true));
    EXPECT_EQ(panel->presentationFrame().origin.y, 436);
}

// No timer exists before the animation. One timer stays through the first 1/60-second step and is
// gone once the 0.1-second animation has ended.
TEST_F(Animation, TheTimerRunsOnlyWhileAnimationsRunAndStepsAtSixtyHertz) {
    auto v = View::create();
    auto& loop = RunLoop::main();
    EXPECT_EQ(loop.scheduledTimerCount(), 0u);
    View::animate(0.1, [&] { v->setAlpha(0); });
    EXPECT_EQ(loop.scheduledTimerCount(), 1u);
    loop.runFor(1.0 / 60.0 + 1e-9);
    EXPECT_EQ(loop.scheduledTimerCount(), 1u);
    loop.runFor(0.2);
    EXPECT_EQ(loop.scheduledTimerCount(), 0u);
}

// The view is released at the end of the inner scope, so the animation ends with false on the next
// tick instead of at its duration.
TEST_F(Animation, ViewsReleasedDuringAnAnimationEndItUnfinished) {
    Completion done;
    {
        auto v = View::create();
        View::animate(
            1.0, [&] { v->setAlpha(0); }, done.callback());
    }
    RunLoop::main().runFor(0.1);
    EXPECT_EQ(done.finished, std::optional<bool>(false));
}

// The nested block keeps its own 0.2-second duration. performWithoutAnimation inside a block
// applies to the presentation value at once. With animations disabled, animate applies directly
// but still completes with true. That write takes over the outer animation's only property, v's
// alpha, so the outer one ends with false.
TEST_F(Animation, ANestedBlockAndDisabledAnimationsKeepTheirOwnRules) {
    auto v = View::create();
    auto w = View::create();
    Completion outer, inner;
    View::animate(
        1.0,
        [&] {
            v->setAlpha(0);
            View::animate(
                0.2, [&] { w->setAlpha(0); }, inner.callback());
            View::performWithoutAnimation([&] { w->setCenter({3, 3}); });
        },
        outer.callback());
    EXPECT_EQ(w->presentationCenter(), (cg::Point{3, 3}));
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(inner.finished, std::optional<bool>(true));
    EXPECT_FALSE(outer.finished.has_value());
    View::setAnimationsEnabled(false);
    Completion off;
    View::animate(
        1.0, [&] { v->setAlpha(1); }, off.callback());
    View::setAnimationsEnabled(true);
    EXPECT_EQ(v->presentationAlpha(), 1);
    RunLoop::main().runFor(1.0);
    EXPECT_EQ(off.finished, std::optional<bool>(true));
    EXPECT_EQ(outer.finished, std::optional<bool>(false));  // its only property was taken over
}

// Resetting the virtual clock drops the running animation without ever calling its completion. An
// animation started afterwards completes normally.
TEST_F(Animation, AResetRunLoopDropsAnimationsWithoutRunningTheirCompletions) {
    auto v = View::create();
    bool called = false;
    View::animate(
        0.5, [&] { v->setAlpha(0); }, [&](bool) { called = true; });
    RunLoop::main().useVirtualClock(0);  // what the test main does between tests
    Completion later;
    View::animate(
        0.1, [&] { v->setAlpha(1); }, later.callback());
    RunLoop::main().runFor(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(later.finished, std::optional<bool>(true));
}
