#pragma once

#include <condition_variable>
#include <mutex>

namespace dispatch {

// A counting semaphore with timed waits in real seconds.
class Semaphore {
  public:
    explicit Semaphore(long initial = 0) : count_(initial) {}

    void signal();
    // Waits until the count is positive and takes one; a negative, non-finite or
    // enormous (over 10^9 s) timeout waits forever.
    // Answers false when the time ran out.
    bool wait(double timeoutSeconds = -1);

  private:
    std::mutex mutex_;
    std::condition_variable available_;
    long count_;
};

}  // namespace dispatch
