#include "Platform/dispatch/Semaphore.h"

#include <chrono>
#include <cmath>

namespace dispatch {

void Semaphore::signal() {
    {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    available_.notify_one();
}

bool Semaphore::wait(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    auto ready = [&] { return count_ > 0; };
    // Longer than any process lives, and beyond what the clock's duration type holds.
    constexpr double kForever = 1e9;
    if (timeoutSeconds < 0 || !std::isfinite(timeoutSeconds) || timeoutSeconds > kForever) {
        available_.wait(lock, ready);
    } else if (!available_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), ready)) {
        return false;
    }
    --count_;
    return true;
}

}  // namespace dispatch
