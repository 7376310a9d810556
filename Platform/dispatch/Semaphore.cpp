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
    if (timeoutSeconds < 0 || !std::isfinite(timeoutSeconds)) {
        available_.wait(lock, ready);
    } else if (!available_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), ready)) {
        return false;
    }
    --count_;
    return true;
}

}  // namespace dispatch
