/*
 * Recognises a long press through a state machine driven by the base recogniser. touchesBegan
 * records each finger's start point in starts_ and starts the timer once the required number of
 * fingers are down; when the timer fires, the state becomes Began. Moves before Began are checked
 * against allowableMovement, and moves after it report Changed. reset clears the recorded starts.
 */
#include "Platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create() {
    return std::make_shared<LongPressGestureRecognizer>();
}

void LongPressGestureRecognizer::setMinimumPressDuration(double seconds) {
    // Negative or non-finite values are ignored, and the previous setting stays.
    if (std::isfinite(seconds) && seconds >= 0) {
        minimumPressDuration_ = seconds;
    }
}

void LongPressGestureRecognizer::setAllowableMovement(double points) {
    if (std::isfinite(points) && points >= 0) {
        allowableMovement_ = points;
    }
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    for (const auto& t : touches) {
        // Start points are recorded before the state check, so later moves can be measured against
        // them.
        starts_.push_back({t.get(), t->locationInWindow()});
    }
    if (state() != State::Possible) {
        return;
    }
    auto count = trackedTouches().size();
    // One finger too many fails at once; the timer stops so that it cannot set Began afterwards.
    if (count > static_cast<std::size_t>(touchesRequired_)) {
        stopTimer();
        setState(State::Failed);
    } else if (count == static_cast<std::size_t>(touchesRequired_)) {
        startTimer(minimumPressDuration_, [this] { setState(State::Began); });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    // Once begun, the press ignores distance, and every move reports Changed.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
        return;
    }
    for (const auto& t : touches) {
        for (const auto& s : starts_) {
            if (s.touch == t.get() &&
                distance(s.location, t->locationInWindow()) > allowableMovement_) {
                setState(State::Failed);
                return;
            }
        }
    }
}

// Any lift before Began fails the press; after Began it ends it.
void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else {
        setState(State::Failed);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    } else {
        setState(State::Failed);
    }
}

void LongPressGestureRecognizer::reset() {
    starts_.clear();
}

}  // namespace ui
