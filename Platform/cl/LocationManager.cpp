/*
 * Plays a device for heading managers. Heading availability and authorisation status are
 * process-wide atomics, and a mutex-guarded registry holds weak pointers to every manager made by
 * create(). Injected headings, errors and status changes are fanned out on the main thread to each
 * live manager, which then applies its own updating flag and filter before calling its delegate.
 * create() registers the manager and queues one status report.
 */
#include "Platform/cl/LocationManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"

namespace cl {
namespace {

std::atomic<bool> gHeadingAvailable{true};
std::atomic<AuthorizationStatus> gAuthorizationStatus{AuthorizationStatus::AuthorizedWhenInUse};

std::mutex gManagersMutex;
std::vector<std::weak_ptr<LocationManager>>& managers() {
    // The registry is allocated and never deleted, so it is never destroyed at exit.
    static auto* list = new std::vector<std::weak_ptr<LocationManager>>();
    return *list;
}

// Expired entries are pruned under the lock, and strong copies are returned. Delegates then run
// with the mutex released, so one that calls create() cannot deadlock, and no manager can be freed
// mid-loop.
std::vector<std::shared_ptr<LocationManager>> liveManagers() {
    std::lock_guard lock(gManagersMutex);
    auto& list = managers();
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    std::vector<std::shared_ptr<LocationManager>> live;
    for (const auto& weak : list) {
        if (auto manager = weak.lock()) {
            live.push_back(std::move(manager));
        }
    }
    return live;
}

void onMainThread(std::function<void()> work) {
    if (dispatch::RunLoop::main().isMainThread()) {
        work();
    } else {
        dispatch::asyncMain(std::move(work));
    }
}

double angularDistance(double a, double b) {
    // For example, a = 350 and b = 10 give 340, which folds to 20.
    double difference = std::fmod(std::fabs(a - b), 360.0);
    return difference > 180.0 ? 360.0 - difference : difference;
}

}  // namespace

std::shared_ptr<LocationManager> LocationManager::create() {
    auto manager = std::make_shared<LocationManager>();
    {
        std::lock_guard lock(gManagersMutex);
        managers().push_back(manager);
    }
    // The report always goes through the main queue, so a delegate set right after create() still
    // receives it. The weak capture means a manager released before then gets no report.
    dispatch::asyncMain([weak = std::weak_ptr<LocationManager>(manager)] {
        if (auto strong = weak.lock()) {
            strong->reportAuthorizationStatus(authorizationStatus());
        }
    });
    return manager;
}

LocationManager::~LocationManager() = default;

void LocationManager::setHeadingFilter(double degrees) {
    // NaN and negative values become -1. A filter of 0 stays 0, and passesFilter() treats it as no
    // filter as well.
    headingFilter_ = std::isfinite(degrees) && degrees >= 0 ? degrees : kHeadingFilterNone;
}

bool LocationManager::headingAvailable() {
    return gHeadingAvailable.load();
}

void LocationManager::setHeadingAvailable(bool available) {
    gHeadingAvailable = available;
}

AuthorizationStatus LocationManager::authorizationStatus() {
    return gAuthorizationStatus.load();
}

void LocationManager::setAuthorizationStatus(AuthorizationStatus status) {
    // Setting the status it already has reports nothing.
    if (gAuthorizationStatus.exchange(status) == status) {
        return;
    }
    onMainThread([status] {
        for (const auto& manager : liveManagers()) {
            manager->reportAuthorizationStatus(status);
        }
    });
}

void LocationManager::injectHeading(const Heading& heading) {
    if (!std::isfinite(heading.magneticHeading()) || !std::isfinite(heading.trueHeading())) {
        return;
    }
    // All managers share one Heading object and store the same pointer.
    auto shared = std::make_shared<const Heading>(heading);
    onMainThread([shared] {
        // Availability is read when the delivery runs, not when the heading is injected.
        if (!headingAvailable()) {
            return;
        }
        for (const auto& manager : liveManagers()) {
            manager->receiveHeading(shared);
        }
    });
}

void LocationManager::injectHeading(double trueHeading, double magneticHeading) {
    injectHeading(
        Heading(magneticHeading, trueHeading, 5.0, dispatch::RunLoop::main().wallClockNow()));
}

void LocationManager::injectError(const ns::Error& error) {
    onMainThread([error] {
        for (const auto& manager : liveManagers()) {
            manager->receiveError(error);
        }
    });
}

void LocationManager::resetToDefaults() {
    gHeadingAvailable = true;
    gAuthorizationStatus = AuthorizationStatus::AuthorizedWhenInUse;
}

bool LocationManager::passesFilter(const Heading& heading) const {
    // The first heading always passes. After that, the change is measured against the last heading
    // this manager stored: with a filter of 1, a stored 359.5 and a new 0.3 are 0.8 apart, so the
    // new heading is dropped.
    return !heading_ || headingFilter_ <= 0 ||
           angularDistance(heading.magneticHeading(), heading_->magneticHeading()) >=
               headingFilter_;
}

void LocationManager::receiveHeading(const HeadingPtr& heading) {
    // A manager that is not updating neither stores nor reports the heading.
    if (!updatingHeading_ || !passesFilter(*heading)) {
        return;
    }
    // The heading is stored even when no delegate is alive.
    heading_ = heading;
    auto delegate = delegate_.lock();
    if (!delegate) {
        return;
    }
    if (heading->headingAccuracy() < 0) {
        // The calibration question comes before the update, and its answer is ignored.
        delegate->locationManagerShouldDisplayHeadingCalibration(*this);
    }
    delegate->locationManagerDidUpdateHeading(*this, heading);
}

void LocationManager::receiveError(const ns::Error& error) {
    // Errors, like headings, reach only managers that are updating their heading.
    if (!updatingHeading_) {
        return;
    }
    if (auto delegate = delegate_.lock()) {
        delegate->locationManagerDidFailWithError(*this, error);
    }
}

void LocationManager::reportAuthorizationStatus(AuthorizationStatus status) {
    if (auto delegate = delegate_.lock()) {
        delegate->locationManagerDidChangeAuthorizationStatus(*this, status);
    }
}

}  // namespace cl
