#include "Platform/dispatch/Queue.h"

#include <condition_variable>
#include <thread>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/dispatch/ThreadPool.h"

namespace dispatch {
namespace {

thread_local const Queue* currentSerialQueue = nullptr;

}  // namespace

Queue::Queue(Kind kind, std::string label) : kind_(kind), label_(std::move(label)) {}

// The shared queues are never destroyed: pool and loader threads may still hand work to them
// while the process exits, after static destructors have run.
std::shared_ptr<Queue> Queue::main() {
    static const auto* queue =
        new std::shared_ptr<Queue>(std::make_shared<Queue>(Kind::Main, "main"));
    return *queue;
}

std::shared_ptr<Queue> Queue::global() {
    static const auto* queue =
        new std::shared_ptr<Queue>(std::make_shared<Queue>(Kind::Concurrent, "global"));
    return *queue;
}

std::shared_ptr<Queue> Queue::createSerial(std::string label) {
    return std::make_shared<Queue>(Kind::Serial, std::move(label));
}

void Queue::async(std::function<void()> task) {
    switch (kind_) {
        case Kind::Main:
            RunLoop::main().post(std::move(task));
            return;
        case Kind::Concurrent:
            ThreadPool::shared().submit(std::move(task));
            return;
        case Kind::Serial: {
            bool startDrain = false;
            {
                std::lock_guard lock(mutex_);
                pending_.push_back(std::move(task));
                if (!draining_) {
                    draining_ = true;
                    startDrain = true;
                }
            }
            if (startDrain) {
                // The drain keeps the queue alive until its list is empty.
                ThreadPool::shared().submit([self = shared_from_this()] { self->drainSerial(); });
            }
            return;
        }
    }
}

void Queue::drainSerial() {
    currentSerialQueue = this;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                draining_ = false;
                break;
            }
            task = std::move(pending_.front());
            pending_.pop_front();
        }
        task();
    }
    currentSerialQueue = nullptr;
}

void Queue::sync(const std::function<void()>& task) {
    if (kind_ == Kind::Main && RunLoop::main().isMainThread()) {
        task();
        return;
    }
    if (kind_ == Kind::Serial && currentSerialQueue == this) {
        task();
        return;
    }
    if (kind_ == Kind::Concurrent) {
        // Nothing orders the tasks of a concurrent queue, so the caller's thread may run
        // it. Waiting for a pool thread instead dead-locks once every pool thread waits
        // in such a sync.
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void Queue::after(double seconds, std::function<void()> task) {
    if (kind_ == Kind::Main) {
        RunLoop::main().scheduleTimer(seconds, 0, std::move(task));
        return;
    }
    // The delay is measured on the run loop's clock, then the task moves to this queue.
    RunLoop::main().scheduleTimer(
        seconds, 0, [self = shared_from_this(), t = std::move(task)] { self->async(t); });
}

void asyncMain(std::function<void()> task) {
    Queue::main()->async(std::move(task));
}

void afterMain(double seconds, std::function<void()> task) {
    Queue::main()->after(seconds, std::move(task));
}

}  // namespace dispatch
