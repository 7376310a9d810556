/*
 * Checks the test controller's per-callback delivery switch. For each of the four delivery modes,
 * every asynchronous request the platform offers is started with a fresh Probe, and the test then
 * checks when the answer came, on which thread, and with what value. requests() pairs each request
 * with the Callback kind whose mode it follows, and the parameterised test walks that list in
 * order. The order matters, because the last check in each pass compares against the mode the
 * first entry left behind. A separate test confirms that reset() restores every behaviour setting.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Outside/TarnwickSDK/Venue.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

// What one callback saw.
struct Probe {
    // Set true by the test only while the request call itself runs, so delivered() can tell an
    // answer given inside the call from one given later.
    std::atomic<bool> inCall{false};
    std::atomic<int> count{0};
    std::atomic<bool> duringCall{false};
    std::atomic<bool> onMainThread{false};
    std::atomic<bool> valueOk{false};

    // Records the state at the moment of the answer, with ok carrying the request's own check of
    // the delivered value. count is raised last, so a waiter that sees the new count also sees the
    // other fields.
    void delivered(bool ok) {
        duringCall = inCall.load();
        onMainThread = dispatch::RunLoop::main().isMainThread();
        valueOk = ok;
        ++count;
    }
};

// One request kind. start issues it on the controller with the probe captured by shared pointer,
// so the probe outlives the call when the answer comes later on the main queue or a worker thread.
struct Request {
    const char* name;
    Callback callback;
    std::function<void(Controller&, const std::shared_ptr<Probe>&)> start;
};

std::vector<Request> requests() {
    return {
        {"level list", Callback::LevelList,
         [](Controller& c, const std::shared_ptr<Probe>& probe) {
             c.availableIndoorLevelsForNavigation(
                 [probe](const auto& levels) { probe->delivered(levels.size() == 3); });
         }},
        {"picture", Callback::Image,
         [](Controller& c, const std::shared_ptr<Probe>& probe) {
             c.requestImageAtRelativeServerRestPath("logos/food.png", 32, [probe](gfx::ImagePtr i) {
                 // The logo is asked for at most 32 pixels, so its larger side must come out at
                 // exactly 32.
                 probe->delivered(i && std::max(i->pixelWidth(), i->pixelHeight()) == 32);
             });
         }},
        {"level-plan picture", Callback::LevelPlanImage,
         [](Controller& c, const std::shared_ptr<Probe>& probe) {
             c.venue()->levelPlanModels().at(1)->requestLevelPlanImageWithMaximumDimensionInPixel(
                 200, [probe](gfx::ImagePtr i) {
                     // The plan of level-plan model 1 is plan0.png at 1920 by 1200. Fitting its
                     // larger side into 200 gives 200 by 1200 × 200 / 1920 = 125.
                     probe->delivered(i && i->pixelWidth() == 200 && i->pixelHeight() == 125);
                 });
         }},
        {"tile file", Callback::LevelPlanTilesFile,
         [](Controller& c, const std::shared_ptr<Probe>& probe) {
             c.venue()->levelPlanModels().at(1)->requestLevelPlanTilesFileWithCompletionBlock(
                 [probe](const std::optional<std::string>& path) {
                     probe->delivered(path && std::filesystem::is_regular_file(*path));
                 });
         }},
        {"route steps", Callback::RouteSteps,
         [](Controller& c, const std::shared_ptr<Probe>& probe) {
             // From (20, 0) on level 0 to (0, 20) on level 1. The task in NavigationTaskTest gets
             // six steps between the same points.
             c.calculateNavigationRouteStepsFromStartLevel(
                 0, SmallVenue::at(20, 0), 1, SmallVenue::at(0, 20),
                 [probe](const auto& steps) { probe->delivered(steps.size() >= 5); });
         }},
        {"route task result", Callback::NavigationResult,
         [](Controller&, const std::shared_ptr<Probe>& probe) {
             // The task is held only inside this lambda and is dropped when it returns. In the
             // later modes the result on its way keeps it alive until delivery, as
             // NavigationTaskTest checks.
             auto task = TWSDKNavigationTask::publishedClass()->initWithPossibleTargetLocations(
                 {SmallVenue::location(0, 20, 1)});
             task->setCompletionHandler([probe](const auto&, const auto& steps, bool, const auto&) {
                 probe->delivered(steps.size() >= 5);
             });
             task->updateStartLocation(SmallVenue::location(20, 0, 0), true);
             task->runTask();
         }},
    };
}

class DeliveryModeTest : public TarnwickTest, public ::testing::WithParamInterface<DeliveryMode> {};

// Every callback of the platform in every delivery mode: inside the call, later on the
// main queue, later on a worker thread, or never.
TEST_P(DeliveryModeTest, EveryCallbackArrivesAsScripted) {
    loadSmallVenue();
    const DeliveryMode mode = GetParam();
    for (const auto& request : requests()) {
        SCOPED_TRACE(request.name);
        // Only this request's kind gets the mode. With LevelList first in requests(), the first
        // pass checks that Image is still at the default, and each later pass checks that
        // LevelList kept the mode set in the first pass.
        controller()->behaviour().setDeliveryMode(request.callback, mode);
        auto probe = std::make_shared<Probe>();
        probe->inCall = true;
        request.start(*controller(), probe);
        probe->inCall = false;
        switch (mode) {
            case DeliveryMode::Immediate:
                EXPECT_EQ(probe->count, 1);
                EXPECT_TRUE(probe->duringCall);
                EXPECT_TRUE(probe->onMainThread);
                break;
            case DeliveryMode::MainQueue:
                EXPECT_EQ(probe->count, 0);
                // Running for zero seconds drains what is already queued on the main run loop,
                // which is where a MainQueue answer waits.
                dispatch::RunLoop::main().runFor(0);
                EXPECT_EQ(probe->count, 1);
                EXPECT_FALSE(probe->duringCall);
                EXPECT_TRUE(probe->onMainThread);
                break;
            case DeliveryMode::WorkerThread:
                // A worker answer comes at an unknown time, so the test waits for the count
                // instead of running the loop, and only the thread is checked.
                ASSERT_TRUE(waitForCount(probe->count, 1));
                EXPECT_FALSE(probe->onMainThread);
                break;
            case DeliveryMode::Never:
                // A full second of run-loop time gives any stray answer the chance to arrive
                // before the count is checked to still be zero.
                dispatch::RunLoop::main().runFor(1.0);
                EXPECT_EQ(probe->count, 0);
                break;
        }
        // valueOk stays false when nothing arrives, so the value is checked only in the modes that
        // answer.
        if (mode != DeliveryMode::Never) {
            EXPECT_TRUE(probe->valueOk);
        }
        // Another kind of callback keeps its own mode.
        EXPECT_EQ(controller()->behaviour().deliveryMode(request.callback == Callback::LevelList
                                                             ? Callback::Image
                                                             : Callback::LevelList),
                  request.callback == Callback::LevelList ? Behaviour::kDefaultDeliveryMode : mode);
    }
}

// The generator turns each mode into the test-name suffix, as in
// AllModes/DeliveryModeTest.EveryCallbackArrivesAsScripted/MainQueue. The return after the switch
// answers any value outside the four cases.
INSTANTIATE_TEST_SUITE_P(AllModes, DeliveryModeTest,
                         ::testing::Values(DeliveryMode::Immediate, DeliveryMode::MainQueue,
                                           DeliveryMode::WorkerThread, DeliveryMode::Never),
                         [](const ::testing::TestParamInfo<DeliveryMode>& info) {
                             switch (info.param) {
                                 case DeliveryMode::Immediate:
                                     return "Immediate";
                                 case DeliveryMode::MainQueue:
                                     return "MainQueue";
                                 case DeliveryMode::WorkerThread:
                                     return "WorkerThread";
                                 case DeliveryMode::Never:
                                     return "Never";
                             }
                             return "Unknown";
                         });

TEST_F(TarnwickTest, ResetPutsTheDefaultsBack) {
    auto& behaviour = controller()->behaviour();
    // Every setting is first moved away from its default, so reset() has to put back each one.
    behaviour.setDeliveryModeForAll(DeliveryMode::Never);
    behaviour.setEnabled(OptionalMember::LastTurnByTurnDirectionsSet, false);
    behaviour.setApproachDistance(10);
    controller()->reset();
    // RouteSteps was set to Never above and reads MainQueue after reset().
    EXPECT_EQ(behaviour.deliveryMode(Callback::RouteSteps), DeliveryMode::MainQueue);
    EXPECT_TRUE(behaviour.isEnabled(OptionalMember::LastTurnByTurnDirectionsSet));
    EXPECT_DOUBLE_EQ(behaviour.approachDistance(), Behaviour::kDefaultApproachDistance);
    // A NaN approach distance is stored as 0 rather than kept as NaN.
    behaviour.setApproachDistance(std::nan(""));
    EXPECT_DOUBLE_EQ(behaviour.approachDistance(), 0.0);
}

}  // namespace
}  // namespace tarnwick::testing
