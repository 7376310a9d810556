#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace dispatch {

// A queue of work items, after the platform's dispatch queues:
//  - main(): tasks run on the main run loop, in order;
//  - global(): tasks run concurrently on the shared thread pool;
//  - createSerial(): tasks run one after another, in order, on pool threads.
class Queue : public std::enable_shared_from_this<Queue> {
  public:
    enum class Kind { Main, Concurrent, Serial };

    static std::shared_ptr<Queue> main();
    static std::shared_ptr<Queue> global();
    static std::shared_ptr<Queue> createSerial(std::string label);

    Kind kind() const { return kind_; }
    const std::string& label() const { return label_; }

    void async(std::function<void()> task);
    // Runs `task` on the queue and waits for it. On the main queue from the main
    // thread, and on a serial queue from inside one of its own tasks, it runs at once
    // (waiting would never end). On the concurrent queue it runs on the calling thread.
    void sync(const std::function<void()>& task);
    // Runs `task` on the queue after `seconds` of run-loop time.
    void after(double seconds, std::function<void()> task);

    Queue(Kind kind, std::string label);

  private:
    void drainSerial();

    Kind kind_;
    std::string label_;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool draining_ = false;
};

// Shorthand for Queue::main()->async(task).
void asyncMain(std::function<void()> task);
// Shorthand for Queue::main()->after(seconds, task), the dispatch_after of the design.
void afterMain(double seconds, std::function<void()> task);

}  // namespace dispatch
