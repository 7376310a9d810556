#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace dispatch {

// The main run loop: it owns the clock, the timers and the main queue. Every timer,
// view animation, display-link frame and main-queue task runs on the thread the loop
// is bound to (the main thread).
//
// Production uses the monotonic clock. Tests switch to a virtual clock, where time
// only moves inside runFor(): due timers fire in time order (ties in scheduling
// order) and main-queue tasks run between them. Nothing ever sleeps on a virtual
// clock; runUntil() waits for work posted by background threads without moving time.
class RunLoop {
  public:
    using TimerId = std::uint64_t;

    static RunLoop& main();

    // Seconds on the loop's clock (monotonic, or virtual in tests).
    double now() const;
    // Seconds since the Unix epoch; on a virtual clock this moves with now().
    double wallClockNow() const;

    // Switches to a virtual clock starting at `start`, binds the loop to the calling
    // thread and drops every pending timer and task. Meant for tests.
    void useVirtualClock(double start = 0.0);
    void useRealClock();
    // On a virtual clock: sets the wall clock to `secondsSinceEpoch` without moving the
    // loop's own clock, as a user setting the device clock would. Meant for tests; does
    // nothing on the real clock.
    void setVirtualWallClockNow(double secondsSinceEpoch);
    bool usesVirtualClock() const;

    void bindToCurrentThread();
    bool isMainThread() const;

    // Repeating timers fire at most this often.
    static constexpr double kMinimumRepeatInterval = 1e-4;

    // Schedules `fire` after `delay` seconds; repeats every `interval` seconds when
    // interval > 0 (at least kMinimumRepeatInterval). Any thread may schedule; firing
    // happens on the main thread.
    TimerId scheduleTimer(double delay, double interval, std::function<void()> fire);
    void cancelTimer(TimerId id);
    bool isTimerScheduled(TimerId id) const;
    std::size_t scheduledTimerCount() const;

    // Queues a task for the main thread. Any thread.
    void post(std::function<void()> task);
    // Runs the queued tasks (including those queued while running); answers how many ran.
    std::size_t runPendingTasks();

    // Advances the clock by `seconds`, firing due timers in order and running tasks.
    // On the real clock this blocks for that long while serving the loop.
    void runFor(double seconds);
    // Serves tasks and timers due now until `done` answers true or `realTimeout`
    // seconds of real time pass. Virtual time does not move. Answers done().
    bool runUntil(const std::function<bool()>& done, double realTimeout = 10.0);

    // Drops every timer and task (tests).
    void reset();

  private:
    RunLoop();

    struct TimerEntry {
        double due = 0;
        double interval = 0;
        std::uint64_t order = 0;
        std::function<void()> fire;
    };
    using DueKey = std::pair<double, std::uint64_t>;

    double realNow() const;
    bool fireNextTimerDueBy(double limit);
    double nextDueTime() const;
    void waitForWork(double realSeconds);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::unordered_map<TimerId, TimerEntry> timers_;
    std::map<DueKey, TimerId> timerQueue_;
    TimerId nextTimerId_ = 1;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t timerGeneration_ = 0;

    bool virtual_ = false;
    double virtualNow_ = 0;
    double virtualWallOffset_ = 0;
    std::thread::id mainThread_;
};

}  // namespace dispatch
