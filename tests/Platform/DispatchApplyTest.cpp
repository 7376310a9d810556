#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include "Platform/dispatch/Apply.h"
#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/dispatch/ThreadPool.h"

namespace {

// Runs apply and answers how often each index ran.
std::vector<int> runCounts(std::size_t count) {
    std::vector<std::atomic<int>> runs(count);
    dispatch::apply(count, [&](std::size_t index) { runs[index].fetch_add(1); });
    std::vector<int> counts;
    for (const auto& run : runs) {
        counts.push_back(run.load());
    }
    return counts;
}

// Holds the calling thread to one of its cores (as `taskset -c N` holds a process) while it
// lives.
class OnOneCore {
  public:
    OnOneCore() {
        CPU_ZERO(&previous_);
        sched_getaffinity(0, sizeof(previous_), &previous_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &previous_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~OnOneCore() { sched_setaffinity(0, sizeof(previous_), &previous_); }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

  private:
    cpu_set_t previous_;
};

// What callers on pool threads count. The tests share it with the callers, which may still
// run after a wait for them timed out (a hang is what those tests look for).
struct CallerCounts {
    std::atomic<unsigned> finished{0};
    std::atomic<long> runs{0};
};

}  // namespace

TEST(DispatchApply, RunsEveryIndexExactlyOnce) {
    const unsigned workers = dispatch::ThreadPool::shared().workerCount();
    // None, one (on the caller alone), fewer than the pool has threads, and many more.
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2},
                              std::size_t{workers + 1}, std::size_t{5000}}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(runCounts(count), std::vector<int>(count, 1));
    }
}

TEST(DispatchApply, NestedInsideItselfAndFromEveryPoolThreadEnds) {
    // More callers on pool threads than the pool has threads, each applying again inside
    // every index: the callers take the work themselves, so no one waits for a free thread.
    const unsigned callers = dispatch::ThreadPool::shared().workerCount() * 2;
    auto counts = std::make_shared<CallerCounts>();
    for (unsigned i = 0; i < callers; ++i) {
        dispatch::Queue::global()->async([counts] {
            dispatch::apply(8, [&](std::size_t) {
                dispatch::apply(8, [&](std::size_t) { counts->runs.fetch_add(1); });
            });
            counts->finished.fetch_add(1);
        });
    }
    EXPECT_TRUE(dispatch::RunLoop::main().runUntil(
        [&] { return counts->finished.load() == callers; }, 20.0));
    EXPECT_EQ(counts->runs.load(), static_cast<long>(callers) * 64);
}

TEST(DispatchApply, AThrowingIndexLetsTheOthersRunAndThrowsOnTheCaller) {
    std::vector<std::atomic<int>> runs(64);
    EXPECT_THROW(dispatch::apply(runs.size(),
                                 [&](std::size_t index) {
                                     runs[index].fetch_add(1);
                                     if (index % 10 == 3) {
                                         throw std::runtime_error("index failed");
                                     }
                                 }),
                 std::runtime_error);
    for (const auto& run : runs) {
        EXPECT_EQ(run.load(), 1);
    }
}

// The caller produces every index in order on its own thread; each index is worked once,
// after its production, and sees what was produced for it.
TEST(DispatchApplyAsProduced, WorksEveryIndexOnceAfterItsProduction) {
    const unsigned workers = dispatch::ThreadPool::shared().workerCount();
    for (std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{workers + 1}, std::size_t{3000}}) {
        SCOPED_TRACE(count);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::size_t> producedOrder;
        std::vector<std::size_t> input(count, 0);
        std::vector<std::atomic<int>> runs(count);
        std::atomic<std::size_t> mismatches{0};
        dispatch::applyAsProduced(
            count,
            [&](std::size_t index) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                producedOrder.push_back(index);
                input[index] = index * 7 + 1;
            },
            [&](std::size_t index) {
                if (input[index] != index * 7 + 1) {
                    mismatches.fetch_add(1);
                }
                runs[index].fetch_add(1);
            });
        std::vector<std::size_t> expectedOrder(count);
        std::iota(expectedOrder.begin(), expectedOrder.end(), std::size_t{0});
        EXPECT_EQ(producedOrder, expectedOrder);
        EXPECT_EQ(mismatches.load(), 0u);
        for (const auto& run : runs) {
            EXPECT_EQ(run.load(), 1);
        }
    }
}

// A failed production stops the rest: exactly the indices produced before it are worked,
// no helper waits forever, and the caller gets the exception. A failing index of work
// lets the others run, as apply does.
TEST(DispatchApplyAsProduced, FailuresStopProductionOrAreReportedAfterTheWork) {
    std::vector<std::atomic<int>> runs(200);
    EXPECT_THROW(dispatch::applyAsProduced(
                     runs.size(),
                     [&](std::size_t index) {
                         if (index == 120) {
                             throw std::runtime_error("cannot read");
                         }
                     },
                     [&](std::size_t index) { runs[index].fetch_add(1); }),
                 std::runtime_error);
    for (std::size_t index = 0; index < runs.size(); ++index) {
        EXPECT_EQ(runs[index].load(), index < 120 ? 1 : 0) << index;
    }

    std::vector<std::atomic<int>> worked(64);
    EXPECT_THROW(dispatch::applyAsProduced(
                     worked.size(), [](std::size_t) {},
                     [&](std::size_t index) {
                         worked[index].fetch_add(1);
                         if (index % 10 == 3) {
                             throw std::logic_error("index failed");
                         }
                     }),
                 std::logic_error);
    for (const auto& run : worked) {
        EXPECT_EQ(run.load(), 1);
    }
}

// Callers on every pool thread and more: helpers that find the pool busy start late or
// not at all, and the callers work their indices themselves.
TEST(DispatchApplyAsProduced, FromEveryPoolThreadEnds) {
    const unsigned callers = dispatch::ThreadPool::shared().workerCount() * 2;
    auto counts = std::make_shared<CallerCounts>();
    for (unsigned i = 0; i < callers; ++i) {
        dispatch::Queue::global()->async([counts] {
            dispatch::applyAsProduced(
                16, [](std::size_t) {}, [&](std::size_t) { counts->runs.fetch_add(1); });
            counts->finished.fetch_add(1);
        });
    }
    EXPECT_TRUE(dispatch::RunLoop::main().runUntil(
        [&] { return counts->finished.load() == callers; }, 20.0));
    EXPECT_EQ(counts->runs.load(), static_cast<long>(callers) * 16);
}

// A caller held to one core gets no helper, which could only take turns with it there:
// every index is worked on the caller, right after it is produced, and failures are
// reported as with helpers.
TEST(DispatchApplyAsProduced, OnOneCoreWorksEachIndexOnTheCallerRightAfterItsProduction) {
    const OnOneCore oneCore;
    ASSERT_EQ(dispatch::usableCoreCount(), 1u);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> steps;
    dispatch::applyAsProduced(
        3, [&](std::size_t index) { steps.push_back("produce " + std::to_string(index)); },
        [&](std::size_t index) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            steps.push_back("work " + std::to_string(index));
        });
    EXPECT_EQ(steps, (std::vector<std::string>{"produce 0", "work 0", "produce 1", "work 1",
                                               "produce 2", "work 2"}));
    std::vector<std::thread::id> workers(100);
    dispatch::apply(workers.size(),
                    [&](std::size_t index) { workers[index] = std::this_thread::get_id(); });
    EXPECT_EQ(workers, std::vector<std::thread::id>(workers.size(), caller));

    std::vector<int> worked(10, 0);
    EXPECT_THROW(dispatch::applyAsProduced(
                     worked.size(),
                     [&](std::size_t index) {
                         if (index == 6) {
                             throw std::runtime_error("cannot read");
                         }
                     },
                     [&](std::size_t index) {
                         ++worked[index];
                         if (index == 2) {
                             throw std::logic_error("index failed");
                         }
                     }),
                 std::runtime_error);
    EXPECT_EQ(worked, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_THROW(dispatch::apply(worked.size(),
                                 [&](std::size_t index) {
                                     ++worked[index];
                                     if (index % 3 == 0) {
                                         throw std::logic_error("index failed");
                                     }
                                 }),
                 std::logic_error);
    EXPECT_EQ(worked, (std::vector<int>{2, 2, 2, 2, 2, 2, 1, 1, 1, 1}));
}
