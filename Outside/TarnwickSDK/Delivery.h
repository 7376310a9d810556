#pragma once

#include <functional>

namespace tarnwick {

// How the platform hands a result to its caller. Tests pick one per kind of callback to
// meet every case the callers must survive.
enum class DeliveryMode {
    Immediate,     // inside the call, before it returns
    MainQueue,     // later, as a task of the main run loop
    WorkerThread,  // later, on a thread of the shared pool
    Never,         // not at all
};

// Runs `work` (which computes the result and calls the callback) as the mode says.
void deliver(DeliveryMode mode, std::function<void()> work);

}  // namespace tarnwick
