#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/dispatch/Semaphore.h"
#include "Platform/dispatch/ThreadPool.h"
#include "Platform/gfx/TextMeasurer.h"
#include "Platform/ns/URLSession.h"
#include "support/ProcessScratchFolder.h"

using dispatch::RunLoop;

namespace {

// Loader and pool threads may still finish work while the process exits: a tile answer
// posted to the main queue, a task put on the global queue, a session looked up, text
// measured for an icon drawn on the thread that delivered a route. The shared
// queues and the shared session must outlive the static destructors for that (a shared
// pointer destroyed at exit and copied again by such a thread corrupted the heap).
std::atomic<bool> exitPosterRuns{false};
std::atomic<unsigned long> exitPosterRounds{0};

void postToSharedObjectsForever() {
    for (;;) {
        dispatch::asyncMain([] {});
        auto global = dispatch::Queue::global();
        auto session = ns::URLSession::shared();
        auto measurer = gfx::TextMeasurer::current();
        ++exitPosterRounds;
    }
}

// Runs with the executable's finalisers, after every static destructor: the poster keeps
// going for a while in a process whose statics are gone, as a loader thread would.
__attribute__((destructor)) void letTheExitPosterRunAfterStaticDestruction() {
    if (!exitPosterRuns) {
        return;
    }
    const unsigned long target = exitPosterRounds + 20000;
    for (unsigned long spins = 0; exitPosterRounds < target && spins < 100000000; ++spins) {
        std::this_thread::yield();
    }
}

// The first loads of a process, started just before it exits: the loader threads run them
// while the exit tears the process down, as a map's first tiles may at the end of a run.
constexpr int kLoadsAtExit = 24;
std::atomic<bool> exitLoadsWaitInFinalisers{false};
std::atomic<int> exitLoadsDone{0};

// With the flag set, the exit waits in the executable's finalisers until the loads are
// through (or a bound passes), so they run after the static destructors; without it, the
// exit goes on through every library's finalisers while they run.
__attribute__((destructor)) void letTheLoadsFinishAfterStaticDestruction() {
    if (!exitLoadsWaitInFinalisers) {
        return;
    }
    for (unsigned long spins = 0; exitLoadsDone < kLoadsAtExit && spins < 100000000; ++spins) {
        std::this_thread::yield();
    }
}

constexpr const char* kLoadsAtExitFileVariable = "QV_TEST_LOADS_AT_EXIT_FILE";

// The file the loads read: made in the scratch folder of the process that first asks, and
// named in the environment, which the death tests' children inherit.
std::string loadsAtExitFile() {
    if (const char* inherited = std::getenv(kLoadsAtExitFileVariable)) {
        return inherited;
    }
    const auto file = qv_test::ProcessScratchFolder::path() / "loads-at-exit.txt";
    std::ofstream(file) << "tile";
    setenv(kLoadsAtExitFileVariable, file.c_str(), 1);
    return file.string();
}

}  // namespace

TEST(SharedObjectsDeathTest, ThreadsStillPostingWhileTheProcessExitsLeaveTheHeapIntact) {
    EXPECT_EXIT(
        {
            exitPosterRuns = true;
            std::thread(postToSharedObjectsForever).detach();
            while (exitPosterRounds == 0) {
                std::this_thread::yield();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The loading library is set up by the thread that makes the first task, never by a loader
// thread: set up lazily on a loader thread, it raced the exit of a process that ended while
// the first tile loads were under way, and crashed it after every test had passed.
TEST(SharedObjectsDeathTest, TheFirstLoadsOfAProcessThatExitsLeaveItIntact) {
    // A fresh process for the child, whatever this one has loaded before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parent's file, for the parent and its children alike: each child runs this part
    // again and finds the name in its environment. A folder of the child's own would go
    // with its static destructors, before the loads that run in its finalisers.
    const std::string path = loadsAtExitFile();
    // The race is short: each way of ending runs in a few fresh processes.
    for (const bool waitInFinalisers : {false, true, false, true, false, true}) {
        EXPECT_EXIT(
            {
                exitLoadsWaitInFinalisers = waitInFinalisers;
                const auto url = ns::URL::fileURLWithPath(path);
                for (int i = 0; i < kLoadsAtExit; ++i) {
                    ns::URLSession::shared()
                        ->dataTask(url, [](ns::DataPtr, ns::URLResponsePtr,
                                           ns::ErrorPtr) { ++exitLoadsDone; })
                        ->resume();
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << (waitInFinalisers ? "loads finishing in the finalisers" : "exit going on");
    }
    std::filesystem::remove(path);
    unsetenv(kLoadsAtExitFileVariable);
}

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
    // Shared with the tasks, which may still run after a wait for them timed out.
    auto done = std::make_shared<std::atomic<unsigned>>(0);
    for (unsigned i = 0; i < tasks; ++i) {
        dispatch::Queue::global()->async(
            [done] { dispatch::Queue::global()->sync([done] { ++*done; }); });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done->load() == tasks; }, 20.0));
}

TEST(Semaphore, EnormousTimeoutWaitsForTheSignal) {
    dispatch::Semaphore semaphore(0);
    std::thread signaller([&] { semaphore.signal(); });
    EXPECT_TRUE(semaphore.wait(1e300));
    signaller.join();
    semaphore.signal();
    EXPECT_TRUE(semaphore.wait(1e12));
}
