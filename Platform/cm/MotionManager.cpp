/*
 * Simulates device motion. Availability is a process-wide atomic and gravity a process-wide value
 * behind a mutex, both shared by every manager. Each running manager owns a repeating timer that
 * reads the current gravity, stamps it with the main run loop's time and publishes it as the
 * latest sample and to the handler. Sampling relies on weak_from_this(), so a manager must be
 * owned by a shared_ptr such as the one create() returns.
 */
#include "Platform/cm/MotionManager.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "Platform/dispatch/RunLoop.h"

namespace cm {
namespace {

constexpr Acceleration kFlatOnItsBack{0, 0, -1};

std::atomic<bool> gAvailable{true};
std::mutex gGravityMutex;
Acceleration gGravity = kFlatOnItsBack;

}  // namespace

std::shared_ptr<MotionManager> MotionManager::create() {
    return std::make_shared<MotionManager>();
}

MotionManager::~MotionManager() {
    // Invalidating keeps the timer from firing after the manager is gone.
    if (timer_) {
        timer_->invalidate();
    }
}

void MotionManager::setDeviceMotionUpdateInterval(double seconds) {
    // Values of 0.005, 0.01 or NaN all become 0.01.
    interval_ = std::isfinite(seconds) && seconds > kMinimumUpdateInterval ? seconds
                                                                           : kMinimumUpdateInterval;
    if (timer_) {
        // Updates that are running get a new timer, so the next sample comes one full new interval
        // after the change.
        scheduleSampling();
    }
}

void MotionManager::startDeviceMotionUpdates() {
    startDeviceMotionUpdates(nullptr);
}

void MotionManager::startDeviceMotionUpdates(Handler handler) {
    // When motion is unavailable, neither the handler nor a timer is set.
    if (!deviceMotionAvailable()) {
        return;
    }
    // Starting again replaces the handler and restarts the timer.
    handler_ = std::move(handler);
    scheduleSampling();
}

void MotionManager::stopDeviceMotionUpdates() {
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
    handler_ = nullptr;
}

void MotionManager::scheduleSampling() {
    if (timer_) {
        // The old timer is invalidated so that one manager never has two timers firing.
        timer_->invalidate();
    }
    // The timer holds the manager weakly: a released manager stops sampling.
    std::weak_ptr<MotionManager> weak = weak_from_this();
    // Without shared ownership the weak pointer is empty, and the first firing invalidates the
    // timer.
    timer_ = ns::Timer::scheduledTimer(interval_, true, [weak](ns::Timer& timer) {
        if (auto manager = weak.lock()) {
            manager->sample();
        } else {
            timer.invalidate();
        }
    });
}

void MotionManager::sample() {
    latest_ = std::make_shared<const DeviceMotion>(gravity(), dispatch::RunLoop::main().now());
    // Taking a copy keeps the handler alive if it calls stopDeviceMotionUpdates(), which clears
    // handler_ while it runs.
    if (auto handler = handler_) {
        handler(latest_);
    }
}

bool MotionManager::deviceMotionAvailable() {
    return gAvailable.load();
}

void MotionManager::setDeviceMotionAvailable(bool available) {
    gAvailable = available;
}

Acceleration MotionManager::gravity() {
    std::lock_guard lock(gGravityMutex);
    return gGravity;
}

bool MotionManager::setGravity(Acceleration gravity) {
    // Rejected values never take the lock or touch the stored gravity.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        return false;
    }
    std::lock_guard lock(gGravityMutex);
    gGravity = gravity;
    return true;
}

void MotionManager::resetToDefaults() {
    gAvailable = true;
    std::lock_guard lock(gGravityMutex);
    gGravity = kFlatOnItsBack;
}

}  // namespace cm
