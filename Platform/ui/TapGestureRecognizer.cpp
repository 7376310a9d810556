/*
 * Counts taps of the required number of fingers, recognising when the last finger of the last
 * required tap lifts. touchesBegan records where each finger started and arms a duration timer;
 * touchesEnded counts a tap once every tracked finger is up, then either recognises or arms the
 * interval timer for the next tap; reset clears the counters between sequences.
 */
#include "Platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace ui {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(int numberOfTapsRequired) {
    auto r = std::make_shared<TapGestureRecognizer>();
    r->setNumberOfTapsRequired(numberOfTapsRequired);
    return r;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    stopTimer();  // the wait for this tap is over
    // The peak number of fingers during this tap, checked against the required count on lift, so
    // too few fingers also fail.
    fingersThisTap_ = std::max(fingersThisTap_, trackedTouches().size());
    if (trackedTouches().size() > static_cast<std::size_t>(touchesRequired_)) {
        failNow();
        return;
    }
    cg::Point here = locationInView(nullptr);
    // The first finger of the first tap sets the reference point for every later touch-down.
    if (tapsDone_ == 0 && starts_.empty()) {
        firstTapLocation_ = here;
    } else if (distance(here, firstTapLocation_) > kMaximumTapDistance) {
        failNow();
        return;
    }
    for (const auto& t : touches) {
        starts_.push_back({t.get(), t->locationInWindow()});
    }
    // Restarted on each touch-down, so the limit runs from the latest finger down.
    startTimer(kMaximumTapDuration, [this] { failNow(); });
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    for (const auto& t : touches) {
        for (const auto& s : starts_) {
            if (s.touch == t.get() &&
                distance(s.location, t->locationInWindow()) > kAllowableMovement) {
                failNow();
                return;
            }
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    touchesMoved(touches, event);
    if (state() != State::Possible) {
        return;
    }
    bool allLifted =
        std::all_of(trackedTouches().begin(), trackedTouches().end(), [](const auto& t) {
            return t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled;
        });
    if (!allLifted) {
        return;
    }
    stopTimer();
    if (fingersThisTap_ != static_cast<std::size_t>(touchesRequired_)) {
        failNow();
        return;
    }
    ++tapsDone_;
    fingersThisTap_ = 0;
    starts_.clear();
    if (tapsDone_ >= tapsRequired_) {
        setState(State::Recognized);
    } else {
        startTimer(kMaximumTapInterval, [this] { failNow(); });
    }
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    failNow();
}

void TapGestureRecognizer::reset() {
    tapsDone_ = 0;
    fingersThisTap_ = 0;
    starts_.clear();
}

}  // namespace ui
