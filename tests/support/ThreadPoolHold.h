#pragma once

// Control over the shared thread pool for tests of work queued on it: hold every worker
// so that tasks queued meanwhile wait, wait until the tasks queued so far are done, and run
// such work to its end together with the main-queue tasks it posts. A test that waits so
// reads its counts once the work is over, whatever the machine's speed or load. State the
// workers touch is shared, so nothing breaks if a test gives up early.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/dispatch/ThreadPool.h"

namespace qv_test {

namespace pool_detail {

// Workers that arrive and wait until a condition holds.
struct Meeting {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned arrived = 0;
    bool released = false;
};

// Bounds every wait, so a pool busy with something else fails a test instead of hanging it.
constexpr std::chrono::seconds kPatience{30};

}  // namespace pool_detail

// Keeps every worker of the shared pool busy from construction until release() (or
// destruction): tasks queued meanwhile start only afterwards.
class ThreadPoolHold {
  public:
    ThreadPoolHold() {
        const unsigned workers = dispatch::ThreadPool::shared().workerCount();
        for (unsigned i = 0; i < workers; ++i) {
            dispatch::ThreadPool::shared().submit([meeting = meeting_] {
                std::unique_lock lock(meeting->mutex);
                ++meeting->arrived;
                meeting->changed.notify_all();
                meeting->changed.wait(lock, [&] { return meeting->released; });
            });
        }
        std::unique_lock lock(meeting_->mutex);
        holding_ = meeting_->changed.wait_for(lock, pool_detail::kPatience,
                                              [&] { return meeting_->arrived == workers; });
    }
    ~ThreadPoolHold() { release(); }
    ThreadPoolHold(const ThreadPoolHold&) = delete;
    ThreadPoolHold& operator=(const ThreadPoolHold&) = delete;

    // Whether every worker was held.
    bool holding() const { return holding_; }

    void release() {
        std::lock_guard lock(meeting_->mutex);
        meeting_->released = true;
        meeting_->changed.notify_all();
    }

  private:
    std::shared_ptr<pool_detail::Meeting> meeting_ = std::make_shared<pool_detail::Meeting>();
    bool holding_ = false;
};

// Returns true once every task queued on the shared pool before the call has finished:
// when all workers are inside tasks queued after them at the same time, nothing queued
// earlier can still run.
inline bool waitForThePoolToDrain() {
    const unsigned workers = dispatch::ThreadPool::shared().workerCount();
    auto meeting = std::make_shared<pool_detail::Meeting>();
    for (unsigned i = 0; i < workers; ++i) {
        dispatch::ThreadPool::shared().submit([meeting, workers] {
            std::unique_lock lock(meeting->mutex);
            ++meeting->arrived;
            meeting->changed.notify_all();
            meeting->changed.wait_for(lock, pool_detail::kPatience, [&] {
                return meeting->arrived == workers || meeting->released;
            });
        });
    }
    std::unique_lock lock(meeting->mutex);
    const bool drained = meeting->changed.wait_for(lock, pool_detail::kPatience,
                                                   [&] { return meeting->arrived == workers; });
    // Workers still waiting for the others need not wait any longer.
    meeting->released = true;
    meeting->changed.notify_all();
    return drained;
}

// Runs the pool's work to its end: waits until the tasks queued on the pool so far are
// done, runs the main-queue tasks they posted, and goes on while those queued more work
// on either. Virtual time does not move, so no timer or display-link frame runs. False
// when the pool did not drain within the patience (a hang).
inline bool finishThePoolsWorkAndItsMainQueueTasks() {
    do {
        if (!waitForThePoolToDrain()) {
            return false;
        }
    } while (dispatch::RunLoop::main().runPendingTasks() > 0);
    return true;
}

}  // namespace qv_test
