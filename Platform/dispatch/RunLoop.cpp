/*
 * Implements the main run loop: one mutex guards the task deque, the timer table keyed by id, and
 * an ordered index of (due, order) pairs that decides firing order. post and scheduleTimer may be
 * called from any thread and wake a waiting loop. runFor and runUntil alternate runPendingTasks
 * with fireNextTimerDueBy. Task and timer callbacks always run with the mutex released, so they
 * may post, schedule or cancel. On a virtual clock time moves only when a timer fires or runFor
 * reaches its target; runFor sleeps only on the real clock, while runUntil waits in short
 * real-time slices on either clock.
 */
#include "Platform/dispatch/RunLoop.h"

#include <chrono>
#include <cmath>

namespace dispatch {

RunLoop& RunLoop::main() {
    // Never destroyed: background threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

// The loop is bound to whichever thread first calls main(); bindToCurrentThread and the two clock
// switches rebind it.
RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

double RunLoop::realNow() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RunLoop::now() const {
    std::lock_guard lock(mutex_);
    return virtual_ ? virtualNow_ : realNow();
}

double RunLoop::wallClockNow() const {
    using namespace std::chrono;
    std::lock_guard lock(mutex_);
    if (virtual_) {
        // The virtual wall clock is the offset plus virtual time: after useVirtualClock(0) and
        // runFor(5) it reads 1.8e9 + 5.
        return virtualWallOffset_ + virtualNow_;
    }
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void RunLoop::useVirtualClock(double start) {
    // reset() takes mutex_ itself and std::mutex is not recursive, so it must run before the lock
    // here.
    reset();
    std::lock_guard lock(mutex_);
    virtual_ = true;
    virtualNow_ = start;
    // A fixed, recognisable wall-clock origin keeps timestamps in tests deterministic.
    virtualWallOffset_ = 1.8e9;
    mainThread_ = std::this_thread::get_id();
}

void RunLoop::setVirtualWallClockNow(double secondsSinceEpoch) {
    std::lock_guard lock(mutex_);
    if (virtual_) {
        // The offset makes the wall clock read exactly the given value now and then advance with
        // virtual time: at virtualNow_ 10, setting 2e9 stores 2e9 - 10.
        virtualWallOffset_ = secondsSinceEpoch - virtualNow_;
    }
}

void RunLoop::useRealClock() {
    reset();
    std::lock_guard lock(mutex_);
    virtual_ = false;
    mainThread_ = std::this_thread::get_id();
}

bool RunLoop::usesVirtualClock() const {
    std::lock_guard lock(mutex_);
    return virtual_;
}

void RunLoop::bindToCurrentThread() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

bool RunLoop::isMainThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == mainThread_;
}

RunLoop::TimerId RunLoop::scheduleTimer(double delay, double interval, std::function<void()> fire) {
    std::lock_guard lock(mutex_);
    // A NaN, infinite or negative delay becomes 0, so the timer fires on the loop's next pass.
    if (!std::isfinite(delay) || delay < 0) {
        delay = 0;
    }
    // An invalid interval makes a one-shot timer; a tiny positive one is raised, so 1e-6 becomes
    // 1e-4.
    if (!std::isfinite(interval) || interval < 0) {
        interval = 0;
    } else if (interval > 0 && interval < kMinimumRepeatInterval) {
        // A shorter period would fire so often that runFor() never reaches its end.
        interval = kMinimumRepeatInterval;
    }
    TimerEntry entry;
    entry.due = (virtual_ ? virtualNow_ : realNow()) + delay;
    entry.interval = interval;
    // The map key sorts by due time, then by this counter, so timers due at the same moment fire
    // in scheduling order.
    entry.order = nextOrder_++;
    entry.fire = std::move(fire);
    TimerId id = nextTimerId_++;
    timerQueue_.emplace(DueKey{entry.due, entry.order}, id);
    timers_.emplace(id, std::move(entry));
    ++timerGeneration_;  // a wait computed for a later timer must end early
    wake_.notify_all();
    return id;
}

void RunLoop::cancelTimer(TimerId id) {
    std::function<void()> dropped;  // destroyed outside the lock: it may own timers itself
    {
        std::lock_guard lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end()) {
            return;
        }
        // Every scheduled entry has exactly one key in timerQueue_, rebuilt from its stored due
        // and order, so both maps are kept in step here.
        timerQueue_.erase(DueKey{it->second.due, it->second.order});
        dropped = std::move(it->second.fire);
        timers_.erase(it);
    }
}

bool RunLoop::isTimerScheduled(TimerId id) const {
    std::lock_guard lock(mutex_);
    return timers_.count(id) != 0;
}

std::size_t RunLoop::scheduledTimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

std::size_t RunLoop::runPendingTasks() {
    std::size_t count = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) {
                return count;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs unlocked; tasks it posts are picked up by this same loop before it
        // returns.
        task();
        ++count;
    }
}

double RunLoop::nextDueTime() const {
    // Callers must hold mutex_; INFINITY when no timer is scheduled.
    return timerQueue_.empty() ? INFINITY : timerQueue_.begin()->first.first;
}

// Fires the earliest timer due at or before `limit`; on a virtual clock the clock
// moves to its due time first. A repeating timer is rescheduled before it fires, so
// it may cancel itself from inside its callback.
bool RunLoop::fireNextTimerDueBy(double limit) {
    std::function<void()> fire;
    {
        std::lock_guard lock(mutex_);
        if (timerQueue_.empty() || timerQueue_.begin()->first.first > limit) {
            return false;
        }
        auto queued = timerQueue_.begin();
        TimerId id = queued->second;
        timerQueue_.erase(queued);
        auto& entry = timers_.at(id);
        // The virtual clock never moves backward: an overdue timer fires at the current virtual
        // time.
        if (virtual_ && entry.due > virtualNow_) {
            virtualNow_ = entry.due;
        }
        if (entry.interval > 0) {
            double current = virtual_ ? virtualNow_ : realNow();
            double previous = entry.due;
            entry.due += entry.interval;
            // Far from time zero the interval may vanish in rounding; time must move on.
            if (entry.due <= previous) {
                entry.due = std::nextafter(previous, INFINITY);
            }
            // A real clock that fell far behind skips the missed firings.
            if (!virtual_ && entry.due < current) {
                // Example: interval 1, due 10, real time 15: due becomes 11, still behind, so it
                // is set to 16.
                entry.due = current + entry.interval;
            }
            // A fresh order sorts the rescheduled timer after any already due at the same time.
            entry.order = nextOrder_++;
            timerQueue_.emplace(DueKey{entry.due, entry.order}, id);
            // A repeating timer keeps its callback in the entry, so it is copied; a one-shot entry
            // gives it up and is removed before firing.
            fire = entry.fire;
        } else {
            fire = std::move(entry.fire);
            timers_.erase(id);
        }
    }
    if (fire) {
        fire();
    }
    return true;
}

void RunLoop::waitForWork(double realSeconds) {
    std::unique_lock lock(mutex_);
    // Pending tasks mean there is work now, so no wait at all.
    if (!tasks_.empty()) {
        return;
    }
    // Clamped to [0, 3600] seconds, which also bounds an infinite wait when no timer is scheduled.
    auto duration = std::chrono::duration<double>(std::max(0.0, std::min(realSeconds, 3600.0)));
    // A newly scheduled timer bumps the generation, so the predicate ends a wait computed for a
    // later due time.
    std::uint64_t generation = timerGeneration_;
    wake_.wait_for(lock, duration,
                   [&] { return !tasks_.empty() || timerGeneration_ != generation; });
}

void RunLoop::runFor(double seconds) {
    // A bad duration becomes 0: due timers and tasks still run, but the clock does not advance.
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    if (usesVirtualClock()) {
        double target;
        {
            std::lock_guard lock(mutex_);
            // The target is fixed up front; timers scheduled during the run that fall due by it
            // still fire in this call.
            target = virtualNow_ + seconds;
        }
        for (;;) {
            runPendingTasks();
            if (!fireNextTimerDueBy(target)) {
                break;
            }
        }
        {
            std::lock_guard lock(mutex_);
            // Time lands exactly on the target even when no timer is due there.
            if (virtualNow_ < target) {
                virtualNow_ = target;
            }
        }
        // Serves tasks posted by the last timer callback.
        runPendingTasks();
        return;
    }
    double deadline = realNow() + seconds;
    for (;;) {
        runPendingTasks();
        while (fireNextTimerDueBy(realNow())) {
            runPendingTasks();
        }
        double current = realNow();
        if (current >= deadline) {
            break;
        }
        double nextDue;
        {
            std::lock_guard lock(mutex_);
            nextDue = nextDueTime();
        }
        // Sleeps until the deadline or the next due timer, whichever is earlier; a post or new
        // timer ends it sooner.
        waitForWork(std::min(deadline, nextDue) - current);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeout) {
    // The timeout is real time even on a virtual clock.
    double deadline = realNow() + realTimeout;
    for (;;) {
        runPendingTasks();
        bool virtualClock = usesVirtualClock();
        // On a virtual clock the limit is the current virtual time, so only timers already due
        // fire and time does not move.
        double limit = virtualClock ? now() : realNow();
        while (fireNextTimerDueBy(limit)) {
            runPendingTasks();
        }
        if (done()) {
            return true;
        }
        double remaining = deadline - realNow();
        if (remaining <= 0) {
            // One last look at done, since it may have turned true during the final wait.
            return done();
        }
        double wait = remaining;
        if (!virtualClock) {
            std::lock_guard lock(mutex_);
            // On a virtual clock no timer becomes due by waiting, so only the real timeout bounds
            // the wait.
            wait = std::min(wait, nextDueTime() - realNow());
        }
        // Short slices: `done` may turn true from another thread without a post.
        waitForWork(std::min(wait, 0.01));
    }
}

void RunLoop::reset() {
    // The dropped tasks and timers are swapped into locals so their callbacks are destroyed after
    // the lock is released.
    std::deque<std::function<void()>> droppedTasks;
    std::unordered_map<TimerId, TimerEntry> droppedTimers;
    {
        std::lock_guard lock(mutex_);
        droppedTasks.swap(tasks_);
        droppedTimers.swap(timers_);
        timerQueue_.clear();
    }
}

}  // namespace dispatch
