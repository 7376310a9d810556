/*
 * Tests the navigation task the platform publishes. A task is made with possible targets and a
 * completion handler, then given a start location. Each runTask() reports a route, whether the
 * start is near a target, the start location, and turn-by-turn directions, and optional members
 * can be switched off through the controller's behaviour. Class members report the active routing
 * task, meaning the held task that ran last, which is forgotten once let go or when the platform
 * is reset. Further tests cover results still on their way when a task is let go, and class
 * members asked from another thread while tasks come and go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Outside/TarnwickSDK/NavigationTask.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

// What the completion handler saw, and what the task answered inside it.
struct Result {
    // The task the handler was called with.
    TWSDKNavigationTaskPtr task;
    std::vector<TWSDKNavigationRouteStepPtr> steps;
    bool approached = false;
    cl::LocationPtr location;
    // Read from the task inside the handler, so it shows the directions were already set when the
    // result came.
    TWSDKNavigationTurnByTurnDirectionsModelPtr directionsDuringCallback;
};

class NavigationTaskTest : public TarnwickTest {
  protected:
    void SetUp() override {
        TarnwickTest::SetUp();
        loadSmallVenue();
        // Immediate delivery means each runTask() has already called the handler by the time it
        // returns.
        controller()->behaviour().setDeliveryMode(Callback::NavigationResult,
                                                  DeliveryMode::Immediate);
    }

    static std::shared_ptr<TWSDKNavigationTask::ClassMethods> taskClass() {
        return TWSDKNavigationTask::publishedClass();
    }

    // Builds a task with directions on, whose handler records into delivery. When delivery is null
    // the weak pointer is empty and nothing is recorded.
    TWSDKNavigationTaskPtr makeTask(std::vector<cl::Location> targets,
                                    std::shared_ptr<Delivery<Result>> delivery) {
        auto task = taskClass()->initWithPossibleTargetLocations(targets);
        // Weak, as a real caller holds itself: the result keeps the task, and the task
        // must not keep the result.
        std::weak_ptr<Delivery<Result>> weak = delivery;
        task->setCompletionHandler([weak](const TWSDKNavigationTaskPtr& t, const auto& steps,
                                          bool approached, const cl::LocationPtr& location) {
            // lock() fails once the test has dropped its Delivery, and the handler then does
            // nothing.
            if (auto d = weak.lock()) {
                d->record(
                    {t, steps, approached, location, t->lastCalculatedTurnByTurnDirections()});
            }
        });
        task->setComputeTurnByTurnDirections(true);
        return task;
    }
};

TEST_F(NavigationTaskTest, ReportsEachRunWithItsDirectionsInPlace) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    // Route from (20, 0) on level 0 to (0, 20) on level 1.
    task->runTask();
    ASSERT_EQ(delivery->count, 1);
    Result r = delivery->get();
    EXPECT_EQ(r.task, task);
    // Six steps, and not approached, since the start is far from the target. The location handed
    // over is the start, on level 0.
    EXPECT_EQ(r.steps.size(), 6u);
    EXPECT_FALSE(r.approached);
    ASSERT_NE(r.location, nullptr);
    EXPECT_DOUBLE_EQ(r.location->altitude(), 0.0);
    ASSERT_NE(r.directionsDuringCallback, nullptr);
    EXPECT_EQ(r.directionsDuringCallback->turnByTurnRouteDirection(), 7);

    ASSERT_TRUE(task->respondsToLastTurnByTurnDirectionsSet());
    // The set holds four directions, and its first is the one reported as the current direction.
    auto set = task->lastTurnByTurnDirectionsSet();
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->size(), 4u);
    EXPECT_EQ(set->front(), task->lastCalculatedTurnByTurnDirections());
    EXPECT_EQ(set->back()->turnByTurnRouteDirection(), 9);

    // Every run reports again, from the start location given last.
    task->updateStartLocation(SmallVenue::location(1, 20, 1), true);
    // Starting at (1, 20) on level 1, one unit from the target, counts as approached. The current
    // direction becomes 9, which was the last of the first run's set.
    task->runTask();
    ASSERT_EQ(delivery->count, 2);
    EXPECT_TRUE(delivery->get().approached);
    EXPECT_EQ(task->lastCalculatedTurnByTurnDirections()->turnByTurnRouteDirection(), 9);
}

TEST_F(NavigationTaskTest, StoresWhatItIsTold) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = std::dynamic_pointer_cast<NavigationTask>(
        makeTask({SmallVenue::location(0, 20, 1)}, delivery));
    // The published task is a NavigationTask, whose extra members read back what was set.
    ASSERT_NE(task, nullptr);
    auto venueLocation = TWSDKModelStore::modelsForType("venueLocation", nullptr,
                                                        kTWSDKModelStoreUseCurrentRootScopeId)[0];
    task->setUserInfo(venueLocation);
    task->setLookForBarrierFreeRoute(true);
    // false marks the start as not the current position.
    task->updateStartLocation(SmallVenue::location(20, 0, 0), false);
    EXPECT_EQ(task->userInfo(), venueLocation);
    EXPECT_TRUE(task->looksForBarrierFreeRoute());
    EXPECT_TRUE(task->computesTurnByTurnDirections());
    EXPECT_FALSE(task->startLocationIsCurrentPosition());
    task->runTask();
    EXPECT_EQ(task->runCount(), 1);
    // Step 1 of this route goes through an elevator, between levels 0 and 1.
    EXPECT_EQ(delivery->get().steps.at(1)->neighbourType(), "elevator");
}

TEST_F(NavigationTaskTest, WithoutDirectionsThereAreNone) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
    // Turning directions off after makeTask still gives steps but no directions. The set is then
    // present and empty, not absent.
    task->setComputeTurnByTurnDirections(false);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    task->runTask();
    ASSERT_EQ(delivery->count, 1);
    EXPECT_FALSE(delivery->get().steps.empty());
    EXPECT_EQ(task->lastCalculatedTurnByTurnDirections(), nullptr);
    EXPECT_TRUE(task->lastTurnByTurnDirectionsSet()->empty());
}

TEST_F(NavigationTaskTest, StartsFromThePlatformsPositionOrNotAtAll) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
    // With neither a start location nor a last indoor location, runTask() reports nothing.
    task->runTask();
    EXPECT_EQ(delivery->count, 0);  // no start known yet

    // The controller's last indoor location now stands in as the start. (0, 19) on level 1 is next
    // to the target, hence approached.
    controller()->setLastCalculatedIndoorLocation(
        std::make_shared<const cl::Location>(SmallVenue::location(0, 19, 1)));
    task->runTask();
    ASSERT_EQ(delivery->count, 1);
    EXPECT_TRUE(delivery->get().approached);
}

TEST_F(NavigationTaskTest, AnEmptyResultWhenNoTargetCanBeReached) {
    auto delivery = std::make_shared<Delivery<Result>>();
    // A target on level 2 cannot be reached from level 0. The result still comes, with no steps
    // and no directions.
    auto task = makeTask({SmallVenue::location(0, 0, 2)}, delivery);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    task->runTask();
    ASSERT_EQ(delivery->count, 1);
    EXPECT_TRUE(delivery->get().steps.empty());
    EXPECT_FALSE(delivery->get().approached);
    EXPECT_EQ(task->lastCalculatedTurnByTurnDirections(), nullptr);

    // An altitude that is no level number reaches nothing either.
    auto odd = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
    // A NaN altitude gives no level, so nothing is reached. Both tasks record into the same
    // delivery, hence count 2.
    odd->updateStartLocation(cl::Location(SmallVenue::at(20, 0), NAN, 0, 0, -1, -1, 0), true);
    odd->runTask();
    ASSERT_EQ(delivery->count, 2);
    EXPECT_TRUE(delivery->get().steps.empty());
}

TEST_F(NavigationTaskTest, TargetsCanBeReplacedWhileTheMembersAreOffered) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
    ASSERT_TRUE(task->respondsToUpdatePossibleTargetLocations());
    ASSERT_TRUE(task->respondsToPossibleDestinationLocations());
    // Replacing the target with (20, -20) on level 0 shortens the route to two steps.
    EXPECT_TRUE(task->updatePossibleTargetLocations({SmallVenue::location(20, -20, 0)}));
    ASSERT_EQ(task->possibleDestinationLocations().size(), 1u);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    task->runTask();
    EXPECT_EQ(delivery->get().steps.size(), 2u);

    auto& behaviour = controller()->behaviour();
    // With these three members off, the update answers false and changes nothing, the destinations
    // read empty, and the set reads absent.
    behaviour.setEnabled(OptionalMember::UpdatePossibleTargetLocations, false);
    behaviour.setEnabled(OptionalMember::PossibleDestinationLocations, false);
    behaviour.setEnabled(OptionalMember::LastTurnByTurnDirectionsSet, false);
    EXPECT_FALSE(task->respondsToUpdatePossibleTargetLocations());
    EXPECT_FALSE(task->updatePossibleTargetLocations({SmallVenue::location(0, 20, 1)}));
    EXPECT_FALSE(task->respondsToPossibleDestinationLocations());
    EXPECT_TRUE(task->possibleDestinationLocations().empty());
    EXPECT_FALSE(task->respondsToLastTurnByTurnDirectionsSet());
    EXPECT_EQ(task->lastTurnByTurnDirectionsSet(), std::nullopt);
    // The targets stayed as they were.
    task->runTask();
    EXPECT_EQ(delivery->get().steps.size(), 2u);
}

// The platform tells about the task it still runs: of the tasks that ran and that someone
// holds, the one that ran last. It never holds a task itself.
TEST_F(NavigationTaskTest, ThePlatformTellsAboutTheTaskItStillRuns) {
    auto cls = taskClass();
    EXPECT_TRUE(cls->respondsToActiveRoutingTaskUserInfo());
    // Before any task runs, nothing is reported.
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    EXPECT_TRUE(cls->activeRoutingTaskTargetLocations().empty());

    auto venueLocation = TWSDKModelStore::modelsForType("venueLocation", nullptr,
                                                        kTWSDKModelStoreUseCurrentRootScopeId)[0];
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(20, 20, 0)}, delivery);
    task->setUserInfo(venueLocation);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    EXPECT_TRUE(cls->activeRoutingTaskTargetLocations().empty());  // not before it runs
    task->runTask();
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), venueLocation);
    ASSERT_EQ(cls->activeRoutingTaskTargetLocations().size(), 1u);

    controller()->behaviour().setEnabled(OptionalMember::ActiveRoutingTaskUserInfo, false);
    EXPECT_FALSE(cls->respondsToActiveRoutingTaskUserInfo());
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    controller()->behaviour().setEnabled(OptionalMember::ActiveRoutingTaskUserInfo, true);

    // Another holder (a second map view, the host) keeps it running when its maker lets go.
    auto otherHolder = task;
    task.reset();
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), venueLocation);

    // A task that runs later is the one told about; once it is let go, the earlier one,
    // still held, is told about again.
    auto later =
        makeTask({SmallVenue::location(0, 20, 0), SmallVenue::location(0, 0, 0)}, delivery);
    later->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    // later has no user info, so the user info now reads null even though the first task is still
    // held.
    later->runTask();
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    EXPECT_EQ(cls->activeRoutingTaskTargetLocations().size(), 2u);
    // Dropping later makes the first task, still held by otherHolder, the reported one again.
    later.reset();
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), venueLocation);
    EXPECT_EQ(cls->activeRoutingTaskTargetLocations().size(), 1u);

    // Once nobody holds it the platform runs it no more, at once: the task its last result
    // handed to the completion handler (still kept by the test) does not count.
    const std::weak_ptr<TWSDKNavigationTask> lastTask = otherHolder;
    // Dropping the last holder destroys the task. The delivery's stored result still holds a task,
    // but not this one, and nothing is reported.
    otherHolder.reset();
    EXPECT_TRUE(lastTask.expired());
    ASSERT_NE(delivery->get().task, nullptr);
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    EXPECT_TRUE(cls->activeRoutingTaskTargetLocations().empty());

    // Resetting the platform forgets a task even while it is held.
    auto held = makeTask({SmallVenue::location(0, 20, 0)}, nullptr);
    held->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    held->runTask();
    ASSERT_EQ(cls->activeRoutingTaskTargetLocations().size(), 1u);
    // reset() forgets the task while held still keeps it alive.
    controller()->reset();
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    EXPECT_TRUE(cls->activeRoutingTaskTargetLocations().empty());
}

// A result on its way holds the task for the platform's own work: the task let go meanwhile
// is no longer told about, its result still arrives, and then the task is gone.
TEST_F(NavigationTaskTest, ATaskLetGoWithItsResultOnTheWayIsReportedNoMoreAndThenDies) {
    // MainQueue delivery keeps the result waiting until the main loop runs.
    controller()->behaviour().setDeliveryMode(Callback::NavigationResult, DeliveryMode::MainQueue);
    struct Seen {
        int count = 0;
        std::size_t steps = 0;
        std::weak_ptr<TWSDKNavigationTask> task;
    };
    auto seen = std::make_shared<Seen>();
    auto task = taskClass()->initWithPossibleTargetLocations({SmallVenue::location(0, 20, 1)});
    // The handler holds Seen weakly and keeps the task only as a weak pointer, so neither the
    // handler nor the test keeps the task alive.
    task->setCompletionHandler(
        [weakSeen = std::weak_ptr<Seen>(seen)](const TWSDKNavigationTaskPtr& t, const auto& steps,
                                               bool, const cl::LocationPtr&) {
            if (auto s = weakSeen.lock()) {
                ++s->count;
                s->steps = steps.size();
                s->task = t;
            }
        });
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    task->runTask();
    // weak_from_this on the implementation watches the object itself without holding it.
    const std::weak_ptr<NavigationTask> object =
        std::dynamic_pointer_cast<NavigationTask>(task)->weak_from_this();
    ASSERT_FALSE(object.expired());
    ASSERT_EQ(taskClass()->activeRoutingTaskTargetLocations().size(), 1u);

    // Let go with its result still queued, the task is no longer reported but stays alive, held by
    // the pending result.
    task.reset();
    EXPECT_TRUE(taskClass()->activeRoutingTaskTargetLocations().empty());
    EXPECT_FALSE(object.expired());
    // Running the loop delivers the six-step result. Afterwards the task object is gone, including
    // the one the handler was given.
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_EQ(seen->count, 1);
    EXPECT_EQ(seen->steps, 6u);
    EXPECT_TRUE(object.expired());
    EXPECT_TRUE(seen->task.expired());
}

// The class members may be asked on any thread while tasks run and are let go: every answer
// is about one whole task, or none.
TEST_F(NavigationTaskTest, TheClassMembersAnswerOnAnyThreadWhileTasksComeAndGo) {
    const std::vector<cl::Location> oneTarget{SmallVenue::location(0, 20, 1)};
    const std::vector<cl::Location> twoTargets{SmallVenue::location(0, 20, 0),
                                               SmallVenue::location(40, 0, 0)};
    // An answer counts only if it is empty or exactly one of the two target lists, compared on
    // latitude, longitude and altitude. A list mixed from two tasks is therefore counted as stray.
    const auto isAnswer = [&](const std::vector<cl::Location>& targets) {
        const auto same = [](const std::vector<cl::Location>& a,
                             const std::vector<cl::Location>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const cl::Location& x, const cl::Location& y) {
                                  return x.coordinate().latitude == y.coordinate().latitude &&
                                         x.coordinate().longitude == y.coordinate().longitude &&
                                         x.altitude() == y.altitude();
                              });
        };
        return targets.empty() || same(targets, oneTarget) || same(targets, twoTargets);
    };
    std::atomic<bool> done{false};
    std::atomic<int> strayAnswers{0};
    // The asker reads both class members repeatedly until done is set, at least once thanks to the
    // do-while. The user info answer is ignored and is only called alongside the main thread's
    // work.
    std::thread asker([&] {
        const auto cls = taskClass();
        do {
            if (!isAnswer(cls->activeRoutingTaskTargetLocations())) {
                ++strayAnswers;
            }
            cls->activeRoutingTaskUserInfo();
        } while (!done);
    });
    // Odd rounds use one target and even rounds use two, so consecutive tasks always give
    // different answers.
    for (int i = 0; i < 200; ++i) {
        const bool one = i % 2 != 0;
        auto task = makeTask(one ? oneTarget : twoTargets, nullptr);
        task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
        task->runTask();
        // On the main thread, each task is reported after its run and gone once let go.
        EXPECT_EQ(taskClass()->activeRoutingTaskTargetLocations().size(), one ? 1u : 2u);
        task.reset();
        EXPECT_TRUE(taskClass()->activeRoutingTaskTargetLocations().empty());
    }
    done = true;
    asker.join();
    EXPECT_EQ(strayAnswers, 0);
}

TEST_F(NavigationTaskTest, AResultStillArrivesFromATaskLetGoOnAWorkerThread) {
    controller()->behaviour().setDeliveryMode(Callback::NavigationResult,
                                              DeliveryMode::WorkerThread);
    auto delivery = std::make_shared<Delivery<Result>>();
    {
        // The task is let go at the end of this block, right after runTask().
        auto task = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
        task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
        task->runTask();
    }
    // The result still arrives, off the main thread, with six steps and directions in place.
    ASSERT_TRUE(waitForCount(delivery->count, 1));
    EXPECT_FALSE(delivery->onMainThread);
    EXPECT_EQ(delivery->get().steps.size(), 6u);
    ASSERT_NE(delivery->get().directionsDuringCallback, nullptr);
}

}  // namespace
}  // namespace tarnwick::testing
