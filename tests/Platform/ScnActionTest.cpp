#include <gtest/gtest.h>

#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/scn/Action.h"
#include "Platform/scn/SceneViewHost.h"

using dispatch::RunLoop;
using scn::Action;
using scn::Node;
using scn::Vector3;

namespace {

// A host without GL surface: its display link steps the actions on the virtual clock.
class ScnActions : public ::testing::Test {
  protected:
    void SetUp() override {
        host = scn::SceneViewHost::create({64, 48});
        node = Node::create();
        host->scene()->rootNode()->addChildNode(node);
    }

    std::shared_ptr<scn::SceneViewHost> host;
    std::shared_ptr<Node> node;
};

}  // namespace

TEST_F(ScnActions, MoveShowsInterpolatedValuesAndCompletesOnce) {
    int completions = 0;
    node->runAction(Action::moveTo(Vector3(10, 20, 0), 1.0), [&] { ++completions; });
    RunLoop::main().runFor(0.5);
    EXPECT_NEAR(node->presentation().position.x(), 5, 0.2);
    EXPECT_NEAR(node->presentation().position.y(), 10, 0.4);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(node->hasActions());

    RunLoop::main().runFor(0.6);
    EXPECT_EQ(node->position(), Vector3(10, 20, 0));  // lands exactly
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(node->hasActions());
    RunLoop::main().runFor(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(ScnActions, GroupRunsSideBySideAndLastsAsLongAsItsLongestMember) {
    bool done = false;
    auto group = Action::group({Action::moveTo(Vector3(4, 0, 0), 0.2), Action::scaleTo(3, 0.4),
                                Action::rotateTo(0, 0, 1, 0.4)});
    EXPECT_DOUBLE_EQ(group->duration(), 0.4);
    node->runAction(group, [&] { done = true; });
    RunLoop::main().runFor(0.25);
    EXPECT_EQ(node->position().x(), 4);  // the move is over
    EXPECT_GT(node->scale(), 1.5f);
    EXPECT_LT(node->scale(), 3.0f);
    EXPECT_FALSE(done);
    RunLoop::main().runFor(0.2);
    EXPECT_TRUE(done);
    EXPECT_EQ(node->scale(), 3.0f);
    EXPECT_EQ(node->eulerAngles().z(), 1.0f);
}

TEST_F(ScnActions, CustomActionGetsElapsedTimeAndEndsWithItsDuration) {
    std::vector<double> elapsed;
    node->runAction(Action::customAction(0.1, [&](Node& n, double t) {
        EXPECT_EQ(&n, node.get());
        elapsed.push_back(t);
    }));
    RunLoop::main().runFor(0.5);
    ASSERT_GE(elapsed.size(), 5u);
    EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
    EXPECT_DOUBLE_EQ(elapsed.back(), 0.1);
    EXPECT_LE(elapsed.size(), 7u);  // not called again once done
}

TEST_F(ScnActions, KeyedActionReplacesTheRunningOneWithoutItsCompletion) {
    std::vector<std::string> completed;
    node->runAction(Action::moveTo(Vector3(100, 0, 0), 1.0), "camera",
                    [&] { completed.push_back("first"); });
    RunLoop::main().runFor(0.5);
    const float reached = node->position().x();
    node->runAction(Action::moveTo(Vector3(0, 0, 0), 0.5), "camera",
                    [&] { completed.push_back("second"); });
    // The new move starts from where the first one left the node.
    RunLoop::main().runFor(0.25);
    EXPECT_NEAR(node->position().x(), reached / 2, 2.0);
    RunLoop::main().runFor(2);
    EXPECT_EQ(completed, std::vector<std::string>{"second"});
    EXPECT_EQ(node->position().x(), 0);
}

TEST_F(ScnActions, RemovedActionsStopWhereTheyAreWithoutCompletion) {
    bool completed = false;
    node->runAction(Action::moveTo(Vector3(10, 0, 0), 1.0), [&] { completed = true; });
    node->runAction(Action::scaleTo(5, 1.0), "scale", [&] { completed = true; });
    EXPECT_TRUE(node->actionForKey("scale"));
    RunLoop::main().runFor(0.5);
    node->removeActionForKey("scale");
    EXPECT_FALSE(node->actionForKey("scale"));
    const float scale = node->scale();
    node->removeAllActions();
    const float x = node->position().x();
    RunLoop::main().runFor(1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(node->position().x(), x);
    EXPECT_EQ(node->scale(), scale);
}

TEST_F(ScnActions, CompletionMayChangeTheTreeAndRunNewActions) {
    auto other = Node::create();
    host->scene()->rootNode()->addChildNode(other);
    node->runAction(Action::moveTo(Vector3(1, 0, 0), 0.1), [&] {
        node->removeFromParentNode();
        other->runAction(Action::moveTo(Vector3(0, 1, 0), 0.1));
    });
    other->runAction(Action::scaleTo(2, 0.1));
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(other->position(), Vector3(0, 1, 0));
    EXPECT_EQ(other->scale(), 2.0f);
}

TEST_F(ScnActions, ZeroAndBrokenDurationsFinishAtTheNextFrame) {
    int completions = 0;
    node->runAction(Action::moveTo(Vector3(3, 0, 0), 0), [&] { ++completions; });
    node->runAction(Action::scaleTo(2, NAN), [&] { ++completions; });
    node->runAction(Action::rotateTo(1, 0, 0, -5), [&] { ++completions; });
    RunLoop::main().runFor(1.0 / 60);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(node->position().x(), 3);
    EXPECT_EQ(node->scale(), 2.0f);
}

TEST_F(ScnActions, NodesOutsideTheSceneDoNotRun) {
    auto loose = Node::create();
    loose->runAction(Action::moveTo(Vector3(1, 0, 0), 0.1));
    RunLoop::main().runFor(1);
    EXPECT_EQ(loose->position().x(), 0);
    EXPECT_TRUE(loose->hasActions());
}

TEST(ScnSceneViewHost, EachFrameStepsActionsThenCallsTheUpdateCallback) {
    auto host = scn::SceneViewHost::create({64, 48});
    auto node = Node::create();
    host->scene()->rootNode()->addChildNode(node);
    node->runAction(Action::moveTo(Vector3(1, 0, 0), 1.0));
    std::vector<std::pair<double, float>> frames;
    host->setUpdateCallback([&](double time) { frames.emplace_back(time, node->position().x()); });
    RunLoop::main().runFor(0.1);
    ASSERT_EQ(frames.size(), 6u);  // 60 frames a second
    // The update callback sees the actions already stepped to the frame's time.
    for (auto [time, x] : frames) {
        EXPECT_NEAR(x, time, 1e-5);
    }
    EXPECT_EQ(host->frameCount(), 6u);
    EXPECT_EQ(host->drawnFrameCount(), 0u);  // no GL surface

    host->setPlaying(false);
    RunLoop::main().runFor(0.1);
    EXPECT_EQ(host->frameCount(), 6u);
    host->setPlaying(true);
    RunLoop::main().runFor(0.1);
    EXPECT_EQ(host->frameCount(), 12u);
}

TEST(ScnSceneViewHost, ReleasedHostLeavesNoFrameTimerBehind) {
    auto timersBefore = RunLoop::main().scheduledTimerCount();
    {
        auto host = scn::SceneViewHost::create({10, 10});
        EXPECT_EQ(RunLoop::main().scheduledTimerCount(), timersBefore + 1);
    }
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), timersBefore);
}

TEST(ScnDisplayLink, StopsFromInsideItsCallbackAndChangesRate) {
    int frames = 0;
    std::shared_ptr<scn::DisplayLink> link;
    link = scn::DisplayLink::create([&](double) {
        if (++frames == 3) {
            link.reset();  // released inside its own frame
        }
    });
    link->start();
    RunLoop::main().runFor(1);
    EXPECT_EQ(frames, 3);

    int slow = 0;
    auto other = scn::DisplayLink::create([&](double) { ++slow; });
    other->setPreferredFramesPerSecond(10);
    other->setPreferredFramesPerSecond(0);  // refused
    other->start();
    RunLoop::main().runFor(1.01);
    EXPECT_EQ(slow, 10);
}

// Frames skip the walk over the tree while no node has actions: the count must follow
// every way an action starts and ends, or actions would stop running.
TEST_F(ScnActions, NodesWithActionsAreCountedThroughStartsEndsRemovalsAndReleases) {
    const std::size_t before = Node::nodesWithActions();
    node->runAction(Action::moveTo(Vector3(1, 0, 0), 0.1));
    node->runAction(Action::scaleTo(2, 0.2), "scale", {});
    EXPECT_EQ(Node::nodesWithActions(), before + 1);
    RunLoop::main().runFor(0.15);
    EXPECT_EQ(Node::nodesWithActions(), before + 1);  // the scale still runs
    RunLoop::main().runFor(0.15);
    EXPECT_EQ(Node::nodesWithActions(), before);

    node->runAction(Action::moveTo(Vector3(2, 0, 0), 1), "move", {});
    node->removeActionForKey("move");
    EXPECT_EQ(Node::nodesWithActions(), before);
    node->runAction(Action::moveTo(Vector3(2, 0, 0), 1));
    node->removeAllActions();
    EXPECT_EQ(Node::nodesWithActions(), before);

    auto loose = Node::create();
    loose->runAction(Action::moveTo(Vector3(1, 0, 0), 1));
    EXPECT_EQ(Node::nodesWithActions(), before + 1);
    loose.reset();
    EXPECT_EQ(Node::nodesWithActions(), before);

    // A node that gets an action from another node's completion still runs it.
    auto other = Node::create();
    host->scene()->rootNode()->addChildNode(other);
    node->runAction(Action::moveTo(Vector3(0, 0, 0), 0.05),
                    [&] { other->runAction(Action::moveTo(Vector3(0, 7, 0), 0.05)); });
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(other->position(), Vector3(0, 7, 0));
    EXPECT_EQ(Node::nodesWithActions(), before);
}
