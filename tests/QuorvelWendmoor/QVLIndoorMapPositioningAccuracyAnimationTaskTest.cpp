/*
 * Tests check the accuracy-circle animation task, which moves the circle from where it stands to a
 * new location and accuracy. It fills a table of steps up front, then a repeating run-loop timer
 * applies one step per tick. One further tick stops the timer and clears the task's map view. The
 * fixture puts a recording circle on a fresh view at a start coordinate. startTask then calls
 * setMapView, setTargetLocation and startUpdate in that order, the order every test relies on.
 * Some tests change the two global tunables, and the guard restores them.
 */
#include <gtest/gtest.h>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/Timer.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningAccuracyAnimationTask.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/PositioningFixture.h"
#include "QuorvelWendmoor/support/RecordingPositionElements.h"

namespace {

using dispatch::RunLoop;
using Task = QVLIndoorMapPositioningAccuracyAnimationTask;

// Restores the two animation tunables.
class TunablesGuard {
  public:
    // Writes back the values read at construction, so a test that sets the step count to 0, NaN or
    // 1e30 does not leak into later tests.
    ~TunablesGuard() {
        kQVLWendmoorPositionMarkerUpdateDuration = duration_;
        kQVLWendmoorPositionAccuracyMarkerAnimationSteps = steps_;
    }

  private:
    // Member initializers run when the fixture is built, before any test body touches the globals,
    // so these hold the load values.
    float duration_ = kQVLWendmoorPositionMarkerUpdateDuration;
    float steps_ = kQVLWendmoorPositionAccuracyMarkerAnimationSteps;
};

class AccuracyAnimationTaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        view = wendmoor->mapView();
        start = positiontest::buildingCoordinate(10, 30);
        circle->setPosition(start);
        // A radius of 0.2 is below the minimum, so the task starts from 0.5: step 10 of 20 gives
        // 0.5 + (4.0 - 0.5) * 10 / 20 = 2.25.
        circle->setRadius(0.2);
        view->setPositionAccuracyCircle(circle);
    }

    // The target lies at building point (30, 30) on level 0. The accuracy defaults to 4.0, the
    // radius every step table here ends on.
    std::shared_ptr<Task> startTask(double accuracy = 4.0) {
        target = positiontest::positionAt(30, 30, 0, accuracy);
        auto task = std::make_shared<Task>();
        task->setMapView(view);
        task->setTargetLocation(target);
        task->startUpdate();
        return task;
    }

    // The step interval at load values and factor 1, as the timer has it.
    static double interval() { return static_cast<double>(0.9f / 20.0f); }

    // Declared first, so it is destroyed last, after the task-holding members and the view are
    // gone.
    TunablesGuard tunables;
    BackendChoiceGuard backend;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapNavigationView> view;
    // Records every radius it is given, so tests can count the steps actually applied.
    std::shared_ptr<fake::RecordingCircle> circle = std::make_shared<fake::RecordingCircle>();
    cl::LocationCoordinate2D start;
    cl::LocationPtr target;
};

TEST_F(AccuracyAnimationTaskTest, TwentyStepsThenAFinalTickEndTheTask) {
    const auto task = startTask();
    // Cleared after startUpdate so the counts below cover only timer ticks.
    circle->radii.clear();
    const auto& steps = task->animationStepData();
    ASSERT_EQ(steps.size(), 20u);
    // Step 10 lies halfway, from the raised start radius 0.5 to 4.0.
    EXPECT_DOUBLE_EQ(steps[9][2], 2.25);
    EXPECT_NEAR(steps[9][0], (start.latitude + target->coordinate().latitude) / 2, 1e-9);
    EXPECT_NEAR(steps[9][1], (start.longitude + target->coordinate().longitude) / 2, 1e-7);
    EXPECT_DOUBLE_EQ(steps[19][0], target->coordinate().latitude);
    EXPECT_DOUBLE_EQ(steps[19][1], target->coordinate().longitude);
    EXPECT_DOUBLE_EQ(steps[19][2], 4.0);
    const auto timer = task->stepUpdateTimer();
    ASSERT_TRUE(timer);
    EXPECT_DOUBLE_EQ(timer->timeInterval(), interval());

    // The extra half interval keeps the read between ticks, away from a tick's exact due time.
    RunLoop::main().runFor(10.5 * interval());
    ASSERT_EQ(circle->radii.size(), 10u);
    EXPECT_DOUBLE_EQ(circle->radius(), 2.25);

    RunLoop::main().runFor(10.0 * interval());  // 20 ticks: on the target, not yet ended
    EXPECT_DOUBLE_EQ(circle->radius(), 4.0);
    EXPECT_DOUBLE_EQ(circle->position().latitude, target->coordinate().latitude);
    EXPECT_TRUE(timer->isValid());
    EXPECT_TRUE(task->mapView());

    // After 20 applied steps the table is used up, so this tick only invalidates the timer and
    // drops the map view, adding no radius.
    RunLoop::main().runFor(interval());  // the 21st tick ends it
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(task->mapView());
    EXPECT_EQ(circle->radii.size(), 20u);
}

TEST_F(AccuracyAnimationTaskTest, TheDurationFactorStretchesTheSteps) {
    // Set on the view directly, this is the duration factor itself, so a factor of 2 doubles the
    // step interval.
    view->setPositionMarkerSpeed(2.0f);
    const auto task = startTask();
    EXPECT_DOUBLE_EQ(task->stepUpdateTimer()->timeInterval(),
                     static_cast<double>(interval() * 2.0f));
}

// After five ticks, abort must invalidate the timer, clear the map view and push stepIndex to the
// largest int. Running a further second must leave the circle's radius unchanged.
TEST_F(AccuracyAnimationTaskTest, AbortStopsTheStepsAtOnce) {
    const auto task = startTask();
    RunLoop::main().runFor(5.5 * interval());
    const auto timer = task->stepUpdateTimer();
    task->abort();
    EXPECT_FALSE(task->mapView());
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(task->stepIndex(), 2147483647);
    const double radius = circle->radius();
    RunLoop::main().runFor(1.0);
    EXPECT_DOUBLE_EQ(circle->radius(), radius);
}

// Once the view has removed its circle, the remaining ticks record nothing and the task lets go of
// its timer.
TEST_F(AccuracyAnimationTaskTest, TheRemainingTicksChangeNothingOnceTheCircleIsGone) {
    const auto task = startTask();
    RunLoop::main().runFor(3.5 * interval());
    view->removePositionMarkerAndAccuracyCircle();
    const auto stepsApplied = circle->radii.size();
    RunLoop::main().runFor(30 * interval());
    EXPECT_EQ(circle->radii.size(), stepsApplied);
    EXPECT_FALSE(task->stepUpdateTimer());
}

// The fake built with true supports animation itself, so the task hands over one move of the full
// 0.9 s and builds neither a timer nor steps.
TEST_F(AccuracyAnimationTaskTest, ACircleThatAnimatesItselfGetsOneMove) {
    auto animating = std::make_shared<fake::RecordingCircle>(true);
    view->setPositionAccuracyCircle(animating);
    const auto task = startTask(0.1);
    ASSERT_EQ(animating->animations.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(animating->animations[0].duration), 0.9f);
    // The target accuracy of 0.1 is raised to the 0.5 minimum.
    EXPECT_DOUBLE_EQ(animating->animations[0].radius, 0.5);
    EXPECT_DOUBLE_EQ(animating->animations[0].to.latitude, target->coordinate().latitude);
    EXPECT_FALSE(task->stepUpdateTimer());
    EXPECT_TRUE(task->animationStepData().empty());
}

TEST_F(AccuracyAnimationTaskTest, NoStepsSetTheCircleDirectly) {
    // Zero, negative or no number of steps would divide by zero: the circle jumps.
    const float counts[] = {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float count : counts) {
        SCOPED_TRACE(count);
        kQVLWendmoorPositionAccuracyMarkerAnimationSteps = count;
        // The previous iteration left the circle on the target, so it is moved back before each
        // start.
        circle->setPosition(start);
        const auto task = startTask();
        EXPECT_FALSE(task->stepUpdateTimer());
        EXPECT_FALSE(task->mapView());
        EXPECT_DOUBLE_EQ(circle->radius(), 4.0);
        EXPECT_DOUBLE_EQ(circle->position().latitude, target->coordinate().latitude);
    }
}

// With 0.5 steps the table is empty, but the timer still runs once at 0.9 / 0.5 = 1.8 s. That
// single tick ends the task without setting a radius.
TEST_F(AccuracyAnimationTaskTest, LessThanOneStepMakesNoStepButStillTicksOnce) {
    kQVLWendmoorPositionAccuracyMarkerAnimationSteps = 0.5f;
    const auto task = startTask();
    EXPECT_TRUE(task->animationStepData().empty());
    const auto timer = task->stepUpdateTimer();
    ASSERT_TRUE(timer);
    EXPECT_DOUBLE_EQ(timer->timeInterval(), static_cast<double>(0.9f / 0.5f));
    RunLoop::main().runFor(1.9);
    EXPECT_FALSE(timer->isValid());
    EXPECT_DOUBLE_EQ(circle->radius(), 0.2);  // untouched
}

// The count is clamped to kMaximumAnimationSteps, and the last step still lands exactly on the
// target accuracy.
TEST_F(AccuracyAnimationTaskTest, AHugeStepCountIsCapped) {
    kQVLWendmoorPositionAccuracyMarkerAnimationSteps = 1e30f;
    const auto task = startTask();
    EXPECT_EQ(task->animationStepData().size(),
              static_cast<std::size_t>(Task::kMaximumAnimationSteps));
    EXPECT_DOUBLE_EQ(task->animationStepData().back()[2], 4.0);
}

// Through the position layer: every position aborts the running task and starts from where
// the circle is.
TEST_F(AccuracyAnimationTaskTest, ANewPositionRestartsFromTheIntermediateCircle) {
    // Level 0 is shown so that the posted position lies on the displayed level and gets a circle.
    view->setCurrentLevelNumber(0);
    view->newIndoorLocationCalculated(positiontest::positionAt(30, 30, 0, 4.0));
    const auto first = view->accuracyAnimationTask();
    ASSERT_TRUE(first);
    RunLoop::main().runFor(10.5 * interval());
    EXPECT_DOUBLE_EQ(circle->radius(), 2.25);

    // The second position replaces the running task, and the first loses its map view and timer.
    // Its first step moves one twentieth of the way from the current radius: 0.95 * 2.25 + 0.05 *
    // 0.5 = 2.1375.
    view->newIndoorLocationCalculated(positiontest::positionAt(30, 30, 0, 0.5));
    const auto second = view->accuracyAnimationTask();
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->mapView());
    EXPECT_FALSE(first->stepUpdateTimer());
    // From 2.25 down to 0.5 in 20 steps.
    EXPECT_DOUBLE_EQ(second->animationStepData()[0][2], 0.95 * 2.25 + 0.05 * 0.5);
}

}  // namespace
