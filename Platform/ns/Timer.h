#pragma once

#include <any>
#include <functional>
#include <memory>

#include "Platform/dispatch/RunLoop.h"

namespace ns {

// A run-loop timer. A scheduled timer is kept alive by the run loop until it is
// invalidated or, for a one-shot timer, until it has fired.
//
// Weak-target timers do not keep their target alive: when the target is gone at a
// firing, the timer invalidates itself instead of calling anything.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    template <class Target>
    static std::shared_ptr<Timer> scheduledTimer(double interval,
                                                 const std::shared_ptr<Target>& target,
                                                 void (Target::*selector)(Timer&), bool repeats) {
        std::weak_ptr<Target> weakTarget = target;
        return scheduledTimer(interval, repeats, [weakTarget, selector](Timer& timer) {
            if (auto strong = weakTarget.lock()) {
                ((*strong).*selector)(timer);
            } else {
                timer.invalidate();
            }
        });
    }

    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Fires the block now without changing the schedule.
    void fire();

    std::any userInfo;

    Timer(double interval, bool repeats, Block block);
    ~Timer();

  private:
    void schedule();

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    dispatch::RunLoop::TimerId id_ = 0;
};

}  // namespace ns
