#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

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
    std::atomic<unsigned> finished{0};
    std::atomic<long> innerRuns{0};
    for (unsigned i = 0; i < callers; ++i) {
        dispatch::Queue::global()->async([&] {
            dispatch::apply(8, [&](std::size_t) {
                dispatch::apply(8, [&](std::size_t) { innerRuns.fetch_add(1); });
            });
            finished.fetch_add(1);
        });
    }
    EXPECT_TRUE(
        dispatch::RunLoop::main().runUntil([&] { return finished.load() == callers; }, 20.0));
    EXPECT_EQ(innerRuns.load(), static_cast<long>(callers) * 64);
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
