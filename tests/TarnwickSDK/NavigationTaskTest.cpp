#include <gtest/gtest.h>

#include "Outside/TarnwickSDK/NavigationTask.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

// What the completion handler saw, and what the task answered inside it.
struct Result {
    TWSDKNavigationTaskPtr task;
    std::vector<TWSDKNavigationRouteStepPtr> steps;
    bool approached = false;
    cl::LocationPtr location;
    TWSDKNavigationTurnByTurnDirectionsModelPtr directionsDuringCallback;
};

class NavigationTaskTest : public TarnwickTest {
  protected:
    void SetUp() override {
        TarnwickTest::SetUp();
        loadSmallVenue();
        controller()->behaviour().setDeliveryMode(Callback::NavigationResult,
                                                  DeliveryMode::Immediate);
    }

    static std::shared_ptr<TWSDKNavigationTask::ClassMethods> taskClass() {
        return TWSDKNavigationTask::publishedClass();
    }

    TWSDKNavigationTaskPtr makeTask(std::vector<cl::Location> targets,
                                    std::shared_ptr<Delivery<Result>> delivery) {
        auto task = taskClass()->initWithPossibleTargetLocations(targets);
        // Weak, as a real caller holds itself: the result keeps the task, and the task
        // must not keep the result.
        std::weak_ptr<Delivery<Result>> weak = delivery;
        task->setCompletionHandler([weak](const TWSDKNavigationTaskPtr& t, const auto& steps,
                                          bool approached, const cl::LocationPtr& location) {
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
    task->runTask();
    ASSERT_EQ(delivery->count, 1);
    Result r = delivery->get();
    EXPECT_EQ(r.task, task);
    EXPECT_EQ(r.steps.size(), 6u);
    EXPECT_FALSE(r.approached);
    ASSERT_NE(r.location, nullptr);
    EXPECT_DOUBLE_EQ(r.location->altitude(), 0.0);
    ASSERT_NE(r.directionsDuringCallback, nullptr);
    EXPECT_EQ(r.directionsDuringCallback->turnByTurnRouteDirection(), 7);

    ASSERT_TRUE(task->respondsToLastTurnByTurnDirectionsSet());
    auto set = task->lastTurnByTurnDirectionsSet();
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->size(), 4u);
    EXPECT_EQ(set->front(), task->lastCalculatedTurnByTurnDirections());
    EXPECT_EQ(set->back()->turnByTurnRouteDirection(), 9);

    // Every run reports again, from the start location given last.
    task->updateStartLocation(SmallVenue::location(1, 20, 1), true);
    task->runTask();
    ASSERT_EQ(delivery->count, 2);
    EXPECT_TRUE(delivery->get().approached);
    EXPECT_EQ(task->lastCalculatedTurnByTurnDirections()->turnByTurnRouteDirection(), 9);
}

TEST_F(NavigationTaskTest, StoresWhatItIsTold) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = std::dynamic_pointer_cast<NavigationTask>(
        makeTask({SmallVenue::location(0, 20, 1)}, delivery));
    ASSERT_NE(task, nullptr);
    auto venueLocation = TWSDKModelStore::modelsForType("venueLocation", nullptr,
                                                        kTWSDKModelStoreUseCurrentRootScopeId)[0];
    task->setUserInfo(venueLocation);
    task->setLookForBarrierFreeRoute(true);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), false);
    EXPECT_EQ(task->userInfo(), venueLocation);
    EXPECT_TRUE(task->looksForBarrierFreeRoute());
    EXPECT_TRUE(task->computesTurnByTurnDirections());
    EXPECT_FALSE(task->startLocationIsCurrentPosition());
    task->runTask();
    EXPECT_EQ(task->runCount(), 1);
    EXPECT_EQ(delivery->get().steps.at(1)->neighbourType(), "elevator");
}

TEST_F(NavigationTaskTest, WithoutDirectionsThereAreNone) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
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
    task->runTask();
    EXPECT_EQ(delivery->count, 0);  // no start known yet

    controller()->setLastCalculatedIndoorLocation(
        std::make_shared<const cl::Location>(SmallVenue::location(0, 19, 1)));
    task->runTask();
    ASSERT_EQ(delivery->count, 1);
    EXPECT_TRUE(delivery->get().approached);
}

TEST_F(NavigationTaskTest, AnEmptyResultWhenNoTargetCanBeReached) {
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(0, 0, 2)}, delivery);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    task->runTask();
    ASSERT_EQ(delivery->count, 1);
    EXPECT_TRUE(delivery->get().steps.empty());
    EXPECT_FALSE(delivery->get().approached);
    EXPECT_EQ(task->lastCalculatedTurnByTurnDirections(), nullptr);

    // An altitude that is no level number reaches nothing either.
    auto odd = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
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
    EXPECT_TRUE(task->updatePossibleTargetLocations({SmallVenue::location(20, -20, 0)}));
    ASSERT_EQ(task->possibleDestinationLocations().size(), 1u);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    task->runTask();
    EXPECT_EQ(delivery->get().steps.size(), 2u);

    auto& behaviour = controller()->behaviour();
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

TEST_F(NavigationTaskTest, ThePlatformTellsAboutTheTaskItStillRuns) {
    auto cls = taskClass();
    EXPECT_TRUE(cls->respondsToActiveRoutingTaskUserInfo());
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    EXPECT_TRUE(cls->activeRoutingTaskTargetLocations().empty());

    auto venueLocation = TWSDKModelStore::modelsForType("venueLocation", nullptr,
                                                        kTWSDKModelStoreUseCurrentRootScopeId)[0];
    auto delivery = std::make_shared<Delivery<Result>>();
    auto task = makeTask({SmallVenue::location(20, 20, 0)}, delivery);
    task->setUserInfo(venueLocation);
    task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    task->runTask();
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), venueLocation);
    ASSERT_EQ(cls->activeRoutingTaskTargetLocations().size(), 1u);

    controller()->behaviour().setEnabled(OptionalMember::ActiveRoutingTaskUserInfo, false);
    EXPECT_FALSE(cls->respondsToActiveRoutingTaskUserInfo());
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    controller()->behaviour().setEnabled(OptionalMember::ActiveRoutingTaskUserInfo, true);

    // The platform keeps running the task when its owner lets it go (a map view made
    // anew finds it), until another task runs or the platform is reset.
    std::weak_ptr<TWSDKNavigationTask> weakTask = task;
    task.reset();
    delivery.reset();  // its result holds the task too
    EXPECT_FALSE(weakTask.expired());
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), venueLocation);
    ASSERT_EQ(cls->activeRoutingTaskTargetLocations().size(), 1u);

    auto next = makeTask({SmallVenue::location(0, 20, 0)}, nullptr);
    next->updateStartLocation(SmallVenue::location(20, 0, 0), true);
    next->runTask();
    EXPECT_TRUE(weakTask.expired());
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    ASSERT_EQ(cls->activeRoutingTaskTargetLocations().size(), 1u);

    controller()->reset();
    EXPECT_EQ(cls->activeRoutingTaskUserInfo(), nullptr);
    EXPECT_TRUE(cls->activeRoutingTaskTargetLocations().empty());
}

TEST_F(NavigationTaskTest, AResultStillArrivesFromATaskLetGoOnAWorkerThread) {
    controller()->behaviour().setDeliveryMode(Callback::NavigationResult,
                                              DeliveryMode::WorkerThread);
    auto delivery = std::make_shared<Delivery<Result>>();
    {
        auto task = makeTask({SmallVenue::location(0, 20, 1)}, delivery);
        task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
        task->runTask();
    }
    ASSERT_TRUE(waitForCount(delivery->count, 1));
    EXPECT_FALSE(delivery->onMainThread);
    EXPECT_EQ(delivery->get().steps.size(), 6u);
    ASSERT_NE(delivery->get().directionsDuringCallback, nullptr);
}

}  // namespace
}  // namespace tarnwick::testing
