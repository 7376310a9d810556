#include "Platform/dispatch/ThreadPool.h"

#include <algorithm>

namespace dispatch {

ThreadPool::ThreadPool(unsigned workers) {
    workers = std::max(1u, workers);
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) {
        t.join();
    }
}

ThreadPool& ThreadPool::shared() {
    // Never destroyed: joining at exit would hang on a task that waits for the main
    // thread, and threads that outlive main() may still submit work.
    static auto* pool = new ThreadPool(std::max(4u, std::thread::hardware_concurrency()));
    return *pool;
}

void ThreadPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void ThreadPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (stopping_) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace dispatch
