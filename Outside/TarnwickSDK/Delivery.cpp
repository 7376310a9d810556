/*
 * Runs a callback's work as the scripted mode says: inline, queued on the main queue or the global
 * pool, or dropped.
 */
#include "Outside/TarnwickSDK/Delivery.h"

#include "Platform/dispatch/Queue.h"

namespace tarnwick {

void deliver(DeliveryMode mode, std::function<void()> work) {
    switch (mode) {
        case DeliveryMode::Immediate:
            work();
            return;
        case DeliveryMode::MainQueue:
            dispatch::Queue::main()->async(std::move(work));
            return;
        case DeliveryMode::WorkerThread:
            dispatch::Queue::global()->async(std::move(work));
            return;
        // The work is discarded, so its callback is never called.
        case DeliveryMode::Never:
            return;
    }
}

}  // namespace tarnwick
