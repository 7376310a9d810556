#include "Platform/ns/Timer.h"

namespace ns {

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval > 0 ? interval : 0), repeats_(repeats), block_(std::move(block)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    timer->schedule();
    return timer;
}

void Timer::schedule() {
    // The run loop's entry owns the timer while it is scheduled. A repeating timer
    // with no interval would fire without end, so it fires every millisecond instead.
    double period = repeats_ ? (interval_ > 0 ? interval_ : 0.001) : 0;
    std::shared_ptr<Timer> self = shared_from_this();
    id_ = dispatch::RunLoop::main().scheduleTimer(interval_, period, [self] {
        if (!self->valid_) {
            return;
        }
        if (!self->repeats_) {
            self->valid_ = false;
        }
        auto block = self->block_;
        if (block) {
            block(*self);
        }
        if (!self->valid_) {
            self->block_ = nullptr;
        }
    });
}

void Timer::invalidate() {
    if (!valid_) {
        return;
    }
    valid_ = false;
    // Keep ourselves alive until the cancel returns: the run loop holds the last reference.
    auto keepAlive = weak_from_this().lock();
    dispatch::RunLoop::main().cancelTimer(id_);
    block_ = nullptr;
}

void Timer::fire() {
    if (!valid_) {
        return;
    }
    auto block = block_;
    if (block) {
        block(*this);
    }
    if (!repeats_) {
        invalidate();
    }
}

}  // namespace ns
