/*
 * Drives a frame callback from a repeating main-run-loop timer. start() schedules the timer at
 * 1/framesPerSecond_ seconds, and stop() cancels it and zeroes timer_, so a nonzero timer_ marks a
 * running link. The callback lives in a shared Target that the timer's closure holds only weakly,
 * and the destructor calls stop().
 */
#include "Platform/scn/DisplayLink.h"

#include <cmath>

namespace scn {

std::shared_ptr<DisplayLink> DisplayLink::create(FrameCallback callback) {
    return std::make_shared<DisplayLink>(std::move(callback));
}

DisplayLink::DisplayLink(FrameCallback callback)
    : target_(std::make_shared<Target>(Target{std::move(callback)})) {}

DisplayLink::~DisplayLink() {
    stop();
}

void DisplayLink::start() {
    if (timer_) {
        return;
    }
    // At the default 60 frames per second this is about 0.0167 s, used both as the delay before
    // the first frame and as the repeat interval.
    const double interval = 1.0 / framesPerSecond_;
    // The timer holds the target weakly: a link released inside its own frame
    // callback leaves nothing behind that could call into it.
    std::weak_ptr<Target> weakTarget = target_;
    timer_ = dispatch::RunLoop::main().scheduleTimer(interval, interval, [weakTarget] {
        if (auto target = weakTarget.lock(); target && target->callback) {
            // The call goes through a local copy, so the running function does not depend on the
            // stored one staying unchanged during the call.
            auto callback = target->callback;
            callback(dispatch::RunLoop::main().now());
        }
    });
}

void DisplayLink::stop() {
    if (timer_) {
        dispatch::RunLoop::main().cancelTimer(timer_);
        timer_ = 0;
    }
}

void DisplayLink::setPreferredFramesPerSecond(double framesPerSecond) {
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0 || framesPerSecond > 240) {
        return;
    }
    framesPerSecond_ = framesPerSecond;
    // Only a running link is restarted, so the new interval takes effect at once; a stopped link
    // keeps the rate for its next start().
    if (timer_) {
        stop();
        start();
    }
}

}  // namespace scn
