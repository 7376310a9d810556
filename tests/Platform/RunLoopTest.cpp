/*
 * Drives the main run loop's virtual clock, its timers and posted tasks, plus the queues,
 * semaphore and ns::Timer built on them. Time advances only inside runFor, which fires due timers
 * in deadline order and runs posted tasks between them, while runUntil pumps work without moving
 * time. The expectations assume the main loop's clock reads zero at the start of each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/dispatch/Semaphore.h"
#include "Platform/ns/Timer.h"

using dispatch::RunLoop;

TEST(RunLoop, VirtualTimeOnlyMovesInsideRunFor) {
    auto& loop = RunLoop::main();
    EXPECT_DOUBLE_EQ(loop.now(), 0.0);
    loop.runFor(1.5);
    EXPECT_DOUBLE_EQ(loop.now(), 1.5);
}

TEST(RunLoop, SettingTheWallClockBackLeavesTheLoopClockAndItsTimersAlone) {
    auto& loop = RunLoop::main();
    loop.runFor(2.0);
    bool fired = false;
    loop.scheduleTimer(1.0, 0.0, [&] { fired = true; });
    const double wall = loop.wallClockNow();
    loop.setVirtualWallClockNow(wall - 3600.0);
    EXPECT_DOUBLE_EQ(loop.wallClockNow(), wall - 3600.0);
    EXPECT_DOUBLE_EQ(loop.now(), 2.0);
    loop.runFor(1.0);
    EXPECT_TRUE(fired);
    EXPECT_DOUBLE_EQ(loop.wallClockNow(), wall - 3599.0);
}

TEST(RunLoop, TimersFireInTimeOrderWithTiesInSchedulingOrder) {
    auto& loop = RunLoop::main();
    std::vector<std::string> fired;
    loop.scheduleTimer(0.3, 0, [&] { fired.push_back("c@" + std::to_string(loop.now())); });
    loop.scheduleTimer(0.1, 0, [&] { fired.push_back("a"); });
    loop.scheduleTimer(0.1, 0, [&] { fired.push_back("b"); });
    loop.runFor(0.2);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
    loop.runFor(0.2);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2].substr(0, 5), "c@0.3");
}

// A task posted from the 0.1 timer runs before the loop reaches the 0.2 timer.
TEST(RunLoop, TasksPostedFromATimerRunBeforeLaterTimers) {
    auto& loop = RunLoop::main();
    std::vector<int> order;
    loop.scheduleTimer(0.1, 0, [&] {
        order.push_back(1);
        loop.post([&] { order.push_back(2); });
    });
    loop.scheduleTimer(0.2, 0, [&] { order.push_back(3); });
    loop.runFor(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(RunLoop, RepeatingTimerFiresOncePerIntervalAndCanCancelItself) {
    auto& loop = RunLoop::main();
    int count = 0;
    RunLoop::TimerId id = 0;
    // id is captured by reference and assigned before any firing. So the third firing, at 0.75,
    // cancels this timer, and the rest of the ten seconds adds nothing.
    id = loop.scheduleTimer(0.25, 0.25, [&] {
        if (++count == 3) {
            loop.cancelTimer(id);
        }
    });
    loop.runFor(10);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(loop.isTimerScheduled(id));
}

TEST(RunLoop, RunUntilWaitsForBackgroundWorkWithoutMovingTime) {
    // Shared with the task: after a timed-out wait it may still run during a later test.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The task hops from the global queue back to the main loop, so runUntil must keep running
    // main tasks until the flag is set.
    dispatch::Queue::global()->async([done] { dispatch::asyncMain([done] { *done = true; }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done->load(); }));
    EXPECT_DOUBLE_EQ(RunLoop::main().now(), 0.0);
}

TEST(Queue, SerialQueueRunsTasksInOrderOneAtATime) {
    auto queue = dispatch::Queue::createSerial("test.serial");
    std::vector<int> seen;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i) {
        queue->async([&, i] {
            if (++running > 1) {
                overlapped = true;
            }
            seen.push_back(i);
            --running;
        });
    }
    // An empty sync task on a serial queue runs only after every earlier async task, so seen is
    // complete here.
    queue->sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(seen[i], i);
    }
}

TEST(Queue, AfterMainWaitsForRunLoopTime) {
    bool fired = false;
    // 0.49 stays short of the 0.5 delay, and 0.02 more passes it.
    dispatch::afterMain(0.5, [&] { fired = true; });
    RunLoop::main().runFor(0.49);
    EXPECT_FALSE(fired);
    RunLoop::main().runFor(0.02);
    EXPECT_TRUE(fired);
}

TEST(Semaphore, TimedWaitFailsWithoutSignalAndSucceedsWithOne) {
    dispatch::Semaphore semaphore(0);
    // With a count of zero and no time to wait, the wait returns false at once.
    EXPECT_FALSE(semaphore.wait(0.0));
    std::thread signaller([&] { semaphore.signal(); });
    // A bound only against a hang: a loaded machine may be slow to start the thread.
    EXPECT_TRUE(semaphore.wait(30.0));
    signaller.join();
}

namespace {
// tick takes the Timer& that the target-and-method form of scheduledTimer passes in.
struct Ticker {
    int ticks = 0;
    void tick(ns::Timer&) { ++ticks; }
};
}  // namespace

TEST(Timer, OneShotTimerFiresOnceAndBecomesInvalid) {
    int fired = 0;
    auto timer = ns::Timer::scheduledTimer(1.0, false, [&](ns::Timer&) { ++fired; });
    RunLoop::main().runFor(5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, InvalidatedTimerNeverFires) {
    int fired = 0;
    // The repeating 0.2 timer fires at 0.2 and 0.4 within 0.5, and invalidation stops every later
    // firing.
    auto timer = ns::Timer::scheduledTimer(0.2, true, [&](ns::Timer&) { ++fired; });
    RunLoop::main().runFor(0.5);
    timer->invalidate();
    RunLoop::main().runFor(5);
    EXPECT_EQ(fired, 2);
}

TEST(Timer, WeakTargetTimerStopsWhenTargetIsGone) {
    auto target = std::make_shared<Ticker>();
    // Firings at 0.1, 0.2 and 0.3 give three ticks. Once the target is released, the firing due at
    // 0.4 finds it gone, and the timer turns invalid and leaves the schedule.
    auto timer = ns::Timer::scheduledTimer(0.1, target, &Ticker::tick, true);
    RunLoop::main().runFor(0.35);
    EXPECT_EQ(target->ticks, 3);
    target.reset();
    RunLoop::main().runFor(0.1);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
}
