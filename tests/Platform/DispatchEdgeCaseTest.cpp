#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/dispatch/Semaphore.h"
#include "Platform/dispatch/ThreadPool.h"

using dispatch::RunLoop;

TEST(RunLoop, TinyRepeatIntervalIsRaisedSoRunForEnds) {
    auto& loop = RunLoop::main();
    long fired = 0;
    auto id = loop.scheduleTimer(0, 1e-12, [&] { ++fired; });
    loop.runFor(0.01);
    loop.cancelTimer(id);
    // At most one firing per minimum interval (plus the first at time 0).
    EXPECT_LE(fired, static_cast<long>(0.01 / RunLoop::kMinimumRepeatInterval) + 1);
    EXPECT_GE(fired, 2);
}

TEST(RunLoop, RepeatingTimerFarFromTimeZeroStillAdvances) {
    auto& loop = RunLoop::main();
    loop.useVirtualClock(1e13);  // the interval below is lost in rounding at this time
    int fired = 0;
    auto id = loop.scheduleTimer(0, RunLoop::kMinimumRepeatInterval, [&] { ++fired; });
    loop.runFor(0.001);
    loop.cancelTimer(id);
    EXPECT_GE(fired, 2);
}

TEST(Queue, SyncOnTheGlobalQueueFromEveryPoolThreadDoesNotDeadlock) {
    // More nested syncs than the pool has threads.
    unsigned tasks = dispatch::ThreadPool::shared().workerCount() * 2;
    std::atomic<unsigned> done{0};
    for (unsigned i = 0; i < tasks; ++i) {
        dispatch::Queue::global()->async([&] { dispatch::Queue::global()->sync([&] { ++done; }); });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load() == tasks; }, 20.0));
}

TEST(Semaphore, EnormousTimeoutWaitsForTheSignal) {
    dispatch::Semaphore semaphore(0);
    std::thread signaller([&] { semaphore.signal(); });
    EXPECT_TRUE(semaphore.wait(1e300));
    signaller.join();
    semaphore.signal();
    EXPECT_TRUE(semaphore.wait(1e12));
}
