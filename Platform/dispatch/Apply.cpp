#include "Platform/dispatch/Apply.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "Platform/dispatch/ThreadPool.h"

namespace dispatch {

namespace {

// What the caller and its helpers share. Helpers hold it by shared pointer because one may
// start after the caller has returned; such a helper reads only `next` and leaves, so it
// never calls `work`, which lives on the caller's stack.
struct ApplyState {
    ApplyState(std::size_t count, const std::function<void(std::size_t)>& work)
        : count(count), work(&work) {}

    // Takes indices until none are left; the last index to finish wakes the caller.
    void runIndices() {
        for (;;) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= count) {
                return;
            }
            try {
                (*work)(index);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            std::lock_guard lock(mutex);
            if (++finished == count) {
                allFinished.notify_all();
            }
        }
    }

    const std::size_t count;
    const std::function<void(std::size_t)>* const work;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable allFinished;
    std::size_t finished = 0;
    std::exception_ptr failure;
};

}  // namespace

void apply(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) {
        return;
    }
    if (count == 1) {
        work(0);
        return;
    }
    auto state = std::make_shared<ApplyState>(count, work);
    ThreadPool& pool = ThreadPool::shared();
    const std::size_t helpers = std::min<std::size_t>(count - 1, pool.workerCount());
    for (std::size_t i = 0; i < helpers; ++i) {
        pool.submit([state] { state->runIndices(); });
    }
    state->runIndices();
    std::exception_ptr failure;
    {
        std::unique_lock lock(state->mutex);
        state->allFinished.wait(lock, [&] { return state->finished == count; });
        failure = state->failure;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace dispatch
