/*
 * Holds a recogniser's targets, state, tracked touches, failure requirements and single run-loop
 * timer, and applies its state transitions. When the view is in a window, setState hands the
 * request to the window's TouchRouter. Otherwise it checks the transition itself, records it,
 * notifies the targets and resets once no touches remain. resetToPossible clears per-sequence data
 * before calling the subclass reset hook. The location helpers average the tracked touches in
 * window coordinates and remember that average for when no touch is left.
 */
#include "Platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/TouchRouter.h"
#include "Platform/ui/View.h"
#include "Platform/ui/Window.h"

namespace ui {

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::~GestureRecognizer() {
    // Removes the scheduled entry from the main run loop; the callback also checks a weak
    // reference before it runs.
    if (timer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(timer_);
    }
}

void GestureRecognizer::addTargetAction(const void* identity, Action action) {
    if (action) {
        targets_.push_back({identity, std::move(action)});
    }
}

void GestureRecognizer::removeTarget(const void* target) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const Target& t) { return t.identity == target; }),
                   targets_.end());
}

void GestureRecognizer::attachToView(std::weak_ptr<View> view) {
    // A null or expired view detaches the recogniser. If it is mid-gesture, setEnabled(false)
    // cancels or fails it, and enabled_ is then restored for its next view. This runs while view_
    // still names the old view, so setState can still route through that view's window.
    if (!view.lock() && (state_ != State::Possible || inPlay_ || pending_) && enabled_) {
        // Taken off its view in the middle of a gesture: it ends as when switched off.
        setEnabled(false);
        enabled_ = true;
    }
    view_ = std::move(view);
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    if (!enabled) {
        if (state_ == State::Began || state_ == State::Changed) {
            setState(State::Cancelled);
        } else if (state_ == State::Possible && (inPlay_ || pending_)) {
            setState(State::Failed);
        }
    }
    enabled_ = enabled;
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    // Null, self and duplicate requirements are ignored. Requirements are held weakly, so one that
    // has been destroyed no longer matches in requiresToFail.
    if (other && other.get() != this && !requiresToFail(*other)) {
        requirements_.push_back(other);
    }
}

bool GestureRecognizer::requiresToFail(const GestureRecognizer& other) const {
    return std::any_of(requirements_.begin(), requirements_.end(),
                       [&](const auto& weak) { return weak.lock().get() == &other; });
}

void GestureRecognizer::setState(State state) {
    auto v = view();
    auto w = v ? v->window() : nullptr;
    if (w) {
        // Inside a window, the router decides validity and all effects, and nothing below runs.
        w->touchRouter().requestState(*this, state);
        return;
    }
    // Not in a window: no other recogniser can be in play with this one.
    bool valid = false;
    switch (state_) {
        case State::Possible:
            // From Possible, only Began, Ended or Failed are accepted; from Began or Changed, only
            // Changed, Ended or Cancelled. Ended, Cancelled and Failed accept nothing. Example: a
            // Possible recogniser asking for Changed is ignored.
            valid = state == State::Began || state == State::Ended || state == State::Failed;
            break;
        case State::Began:
        case State::Changed:
            valid = state == State::Changed || state == State::Ended || state == State::Cancelled;
            break;
        default:
            break;
    }
    if (!valid) {
        return;
    }
    // Keeps the recogniser alive while its targets run.
    auto keep = shared_from_this();
    state_ = state;
    pending_.reset();
    sendActions();
    // A final state resets at once only when no touches remain. Otherwise it stays until its
    // touches lift.
    if ((state == State::Ended || state == State::Cancelled || state == State::Failed) &&
        touches_.empty()) {
        resetToPossible();
    }
}

void GestureRecognizer::sendActions() {
    // Failed and Possible notify nobody. The targets are copied so that an action can add or
    // remove targets during the loop.
    if (state_ == State::Failed || state_ == State::Possible) {
        return;
    }
    auto keep = shared_from_this();
    auto targets = targets_;
    for (const auto& t : targets) {
        t.action(*this);
    }
}

void GestureRecognizer::resetToPossible() {
    state_ = State::Possible;
    pending_.reset();
    inPlay_ = false;
    touches_.clear();
    stopTimer();
    // The hook runs last, so a subclass sees a recogniser that is already Possible with no touches
    // and no timer.
    reset();
}

void GestureRecognizer::startTimer(double delay, std::function<void()> fire) {
    stopTimer();
    // Captures only a weak reference, so a pending timer does not keep the recogniser alive.
    // timer_ is zeroed before fire runs, so fire may start a new timer; zero means no timer.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = dispatch::RunLoop::main().scheduleTimer(delay, 0, [weak, fire = std::move(fire)] {
        if (auto self = weak.lock()) {
            self->timer_ = 0;
            fire();
        }
    });
}

void GestureRecognizer::stopTimer() {
    if (timer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(timer_);
        timer_ = 0;
    }
}

bool GestureRecognizer::isTimerRunning() const {
    // timer_ can still be nonzero for a timer the run loop no longer holds, so the run loop is
    // asked as well.
    return timer_ != 0 && dispatch::RunLoop::main().isTimerScheduled(timer_);
}

double GestureRecognizer::distance(cg::Point a, cg::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::optional<std::pair<cg::Point, cg::Point>> GestureRecognizer::firstTwoActiveTouchLocations()
    const {
    const Touch* first = nullptr;
    for (const auto& t : trackedTouches()) {
        // Lifted or cancelled touches still tracked for their final event are skipped; fewer than
        // two live touches give nullopt.
        if (t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled) {
            continue;
        }
        if (!first) {
            first = t.get();
        } else {
            return std::pair{first->locationInWindow(), t->locationInWindow()};
        }
    }
    return std::nullopt;
}

cg::Point GestureRecognizer::centroidInWindow() const {
    if (touches_.empty()) {
        // With no touches, it returns the last computed average. Example: touches at (0,0) and
        // (10,4) give (5,2).
        return lastLocation_;
    }
    cg::Point sum;
    for (const auto& t : touches_) {
        sum = sum + t->locationInWindow();
    }
    lastLocation_ = sum * (1.0 / static_cast<double>(touches_.size()));
    return lastLocation_;
}

cg::Point GestureRecognizer::locationInView(const View* view) const {
    cg::Point p = centroidInWindow();
    // A null view leaves the point in window coordinates.
    return view ? view->convertPointFromView(p, nullptr) : p;
}

cg::Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    if (index >= touches_.size()) {
        // An index past the tracked touches falls back to the centroid.
        return locationInView(view);
    }
    return touches_[index]->locationInView(view);
}

}  // namespace ui
