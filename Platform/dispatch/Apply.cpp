#include "Platform/dispatch/Apply.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <sched.h>

#include "Platform/dispatch/ThreadPool.h"

namespace dispatch {

std::size_t usableCoreCount() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// Produces and works every index in turn on the calling thread: with no core to spare,
// a helper could only take turns with the caller on its own core.
void produceAndWorkInTurn(std::size_t count, const std::function<void(std::size_t)>& produce,
                          const std::function<void(std::size_t)>& work) {
    std::exception_ptr failure;
    for (std::size_t index = 0; index < count; ++index) {
        produce(index);
        try {
            work(index);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// What the producing caller and its helpers share. A helper takes the next index and waits
// until it is produced; a helper that starts late, or whose index is never produced
// because production failed, never calls `work`, which lives on the caller's stack.
struct ProducedApplyState {
    // A block is produced within microseconds, so a helper first waits by yielding; only
    // then does it sleep, which costs a wake-up per block produced.
    static constexpr int kYieldsBeforeSleeping = 2048;

    ProducedApplyState(std::size_t count, const std::function<void(std::size_t)>& work)
        : count(count), work(&work) {}

    // Takes indices until none are left, each once it is produced.
    void runIndices() {
        for (;;) {
            const std::size_t index = next.fetch_add(1);
            if (index >= count) {
                return;
            }
            if (waitUntilProduced(index)) {
                try {
                    (*work)(index);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!failure) {
                        failure = std::current_exception();
                    }
                }
            }
            // An index never produced (production failed) counts as finished unworked.
            std::lock_guard lock(mutex);
            if (++finished == count) {
                allFinished.notify_all();
            }
        }
    }

    // True once the index is produced, false once production has stopped short of it.
    bool waitUntilProduced(std::size_t index) {
        const auto ready = [&] { return produced.load() > index || stopped.load(); };
        for (int round = 0; round < kYieldsBeforeSleeping && !ready(); ++round) {
            std::this_thread::yield();
        }
        if (!ready()) {
            std::unique_lock lock(mutex);
            ++sleepers;
            producedOrStopped.wait(lock, ready);
            --sleepers;
        }
        return produced.load() > index;
    }

    // Called by the producer after `produced` or `stopped` changed. A helper counts itself
    // as a sleeper before it tests for the last time, so either it sees the change or the
    // producer sees it.
    void wakeSleepers() {
        if (sleepers.load() > 0) {
            std::lock_guard lock(mutex);
            producedOrStopped.notify_all();
        }
    }

    const std::size_t count;
    const std::function<void(std::size_t)>* const work;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> produced{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> sleepers{0};
    std::mutex mutex;
    std::condition_variable producedOrStopped;
    std::condition_variable allFinished;
    std::size_t finished = 0;
    std::exception_ptr failure;
};

}  // namespace

void applyAsProduced(std::size_t count, const std::function<void(std::size_t)>& produce,
                     const std::function<void(std::size_t)>& work) {
    if (count == 0) {
        return;
    }
    ThreadPool& pool = ThreadPool::shared();
    // Helpers only on the cores the caller leaves: one that shares the caller's core takes
    // its time away (and a waiting helper would spin there).
    const std::size_t helpers =
        std::min({count - 1, std::size_t{pool.workerCount()}, usableCoreCount() - 1});
    if (helpers == 0) {
        produceAndWorkInTurn(count, produce, work);
        return;
    }
    auto state = std::make_shared<ProducedApplyState>(count, work);
    for (std::size_t i = 0; i < helpers; ++i) {
        pool.submit([state] { state->runIndices(); });
    }
    std::exception_ptr productionFailure;
    for (std::size_t index = 0; index < count; ++index) {
        try {
            produce(index);
        } catch (...) {
            productionFailure = std::current_exception();
            state->stopped = true;
            state->wakeSleepers();
            break;
        }
        state->produced = index + 1;
        state->wakeSleepers();
    }
    state->runIndices();
    std::exception_ptr failure;
    {
        std::unique_lock lock(state->mutex);
        state->allFinished.wait(lock, [&] { return state->finished == count; });
        failure = productionFailure ? productionFailure : state->failure;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void apply(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 1) {
        work(0);
        return;
    }
    // Nothing to produce: every index is ready at once.
    applyAsProduced(
        count, [](std::size_t) {}, work);
}

}  // namespace dispatch
