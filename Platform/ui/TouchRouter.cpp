/*
 * Routes touch changes from the window to gesture recognisers and hit-tested views, and decides
 * which recognisers may recognise. sendTouches turns each change into a tracked Touch, delivers
 * changed touches first to the recognisers attached along the view's superview chain, then to the
 * views, holding a touch-down back from views while a delaying recogniser is still possible. State
 * changes go through requestState, which checks should-begin, failure requirements and
 * simultaneity, and may cancel touches in views. finishCycle follows every batch and every
 * outermost request, releasing held touches, settling pending recognitions and resetting finished
 * recognisers.
 */
#include "Platform/ui/TouchRouter.h"

#include <algorithm>
#include <cmath>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Event.h"
#include "Platform/ui/View.h"
#include "Platform/ui/Window.h"

namespace ui {

using State = GestureRecognizer::State;

namespace {

bool isTerminal(State s) {
    return s == State::Ended || s == State::Cancelled || s == State::Failed;
}

bool isActive(State s) {
    return s == State::Began || s == State::Changed;
}

// Matches by pointer identity, not by the caller's identifier.
bool contains(const TouchSet& set, const Touch* touch) {
    return std::any_of(set.begin(), set.end(), [&](const auto& t) { return t.get() == touch; });
}

// Keeps the router's cycle depth balanced whatever a callback does.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

TouchRouter::TouchRouter(Window& window) : window_(window) {}

TouchRouter::~TouchRouter() = default;

// Live touches in the order they began, stationary ones included; this is what each Event carries.
TouchSet TouchRouter::activeTouches() const {
    TouchSet out;
    for (const auto& r : records_) {
        out.push_back(r.touch);
    }
    return out;
}

// Also false for a touch the router no longer tracks.
bool TouchRouter::hasReachedView(const Touch& touch) const {
    for (const auto& r : records_) {
        if (r.touch.get() == &touch) {
            return r.viewHasBegan;
        }
    }
    return false;
}

// Null when the touch has already left the router.
TouchRouter::Record* TouchRouter::recordFor(const Touch& touch) {
    for (auto& r : records_) {
        if (r.touch.get() == &touch) {
            return &r;
        }
    }
    return nullptr;
}

std::shared_ptr<Touch> TouchRouter::beginTouch(const TouchChange& change, double now) {
    auto touch = std::make_shared<Touch>();
    touch->identifier_ = change.identifier;
    touch->phase_ = TouchPhase::Began;
    touch->timestamp_ = now;
    touch->location_ = touch->previousLocation_ = change.location;
    touch->window_ = std::static_pointer_cast<Window>(window_.shared_from_this());
    // A follow-on tap starts within kMultiTapInterval seconds and kMultiTapDistance points of the
    // last lift; a tap right after a lift with count 2 gets count 3.
    bool nextTap = now - lastTapEnd_ <= kMultiTapInterval &&
                   std::hypot(change.location.x - lastTapLocation_.x,
                              change.location.y - lastTapLocation_.y) <= kMultiTapDistance;
    touch->tapCount_ = nextTap ? lastTapCount_ + 1 : 1;
    // The hit-tested view is fixed here for the touch's whole life, even if the finger moves off
    // it.
    touch->view_ = window_.hitTest(change.location, nullptr);
    records_.push_back({touch});
    attachRecognizers(touch);
    return touch;
}

void TouchRouter::attachRecognizers(const std::shared_ptr<Touch>& touch) {
    // Walks from the hit view through its ancestors, so recognisers on enclosing views also join,
    // nearest view first.
    for (auto v = touch->view(); v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            // Recognisers that are done with this sequence, or whose recognition only
            // waits for another to fail, take no new touches.
            if (!r->isEnabled() || r->state() != State::Possible || r->pending_) {
                continue;
            }
            if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch)) {
                continue;
            }
            // The recogniser holds the touch strongly; the touch holds the recogniser weakly.
            r->touches_.push_back(touch);
            // inPlay_ marks a recogniser that has taken a touch in this sequence, so recognisers
            // that require it to fail know to wait.
            r->inPlay_ = true;
            touch->recognizers_.push_back(r);
            // Each recogniser appears once however many touches it takes, until finishCycle resets
            // and drops it.
            if (std::find(participants_.begin(), participants_.end(), r) == participants_.end()) {
                participants_.push_back(r);
            }
        }
    }
}

void TouchRouter::sendTouches(const std::vector<TouchChange>& changes) {
    // Keeps the window alive through the callbacks below.
    auto keepWindow = window_.shared_from_this();
    double now = dispatch::RunLoop::main().now();
    TouchSet changed;
    {
        DepthGuard guard(depth_);
        for (const auto& change : changes) {
            std::shared_ptr<Touch> touch;
            for (const auto& r : records_) {
                if (r.touch->identifier_ == change.identifier) {
                    touch = r.touch;
                }
            }
            if (!touch) {
                // Only a touch-down starts a touch; a move or lift of an unknown finger
                // carries nothing.
                if (change.phase == TouchPhase::Began) {
                    changed.push_back(beginTouch(change, now));
                }
                continue;
            }
            // A second change for the same finger in one batch is dropped, including a change
            // right after its touch-down in the same batch.
            if (contains(changed, touch.get())) {
                continue;  // one change per finger and event
            }
            touch->previousLocation_ = touch->location_;
            touch->location_ = change.location;
            touch->timestamp_ = now;
            // A second touch-down of a finger that is down counts as a move.
            touch->phase_ = change.phase == TouchPhase::Began ? TouchPhase::Moved : change.phase;
            // A Stationary change updates location and time but is not delivered.
            if (touch->phase_ != TouchPhase::Stationary) {
                changed.push_back(touch);
            }
        }
        // Every live touch not changed in this batch reads Stationary for this event, e.g. the
        // still finger when only one of two is moved.
        for (const auto& r : records_) {
            if (!contains(changed, r.touch.get())) {
                r.touch->phase_ = TouchPhase::Stationary;
            }
        }
        Event event(activeTouches(), now);
        // Lets a recogniser that recognises during delivery cancel view touches within this same
        // event.
        currentEvent_ = &event;
        // Recognisers go first, so one that recognises and takes touches keeps views from seeing
        // this event's changes.
        deliverToRecognizers(changed, event);
        deliverToViews(changed, event);
        currentEvent_ = nullptr;

        // Lifted fingers leave the recognisers and the router.
        for (const auto& touch : changed) {
            if (touch->phase_ != TouchPhase::Ended && touch->phase_ != TouchPhase::Cancelled) {
                continue;
            }
            // Only the lifted touch leaves each recogniser; its state is left for finishCycle to
            // settle.
            for (const auto& weak : touch->recognizers_) {
                if (auto r = weak.lock()) {
                    auto& set = r->touches_;
                    set.erase(std::remove(set.begin(), set.end(), touch), set.end());
                }
            }
            // Only a normal lift feeds the multi-tap count; a cancelled touch leaves the last tap
            // unchanged.
            if (touch->phase_ == TouchPhase::Ended) {
                lastTapEnd_ = now;
                lastTapLocation_ = touch->location_;
                lastTapCount_ = touch->tapCount_;
            }
            records_.erase(std::remove_if(records_.begin(), records_.end(),
                                          [&](const Record& r) { return r.touch == touch; }),
                           records_.end());
        }
    }
    // Runs after every batch, even when this call is nested inside another delivery.
    finishCycle();
}

void TouchRouter::deliverToRecognizers(const TouchSet& changed, const Event& event) {
    // Iterates a copy so callbacks that change participants_ do not disturb the loop.
    auto recognizers = participants_;
    for (const auto& r : recognizers) {
        // Disabled and finished recognisers get no further calls, though they keep their touches
        // until lift.
        if (!r->isEnabled() || isTerminal(r->state())) {
            continue;
        }
        TouchSet began, moved, ended, cancelled;
        for (const auto& t : changed) {
            if (!contains(r->touches_, t.get())) {
                continue;
            }
            switch (t->phase_) {
                case TouchPhase::Began:
                    began.push_back(t);
                    break;
                case TouchPhase::Moved:
                    moved.push_back(t);
                    break;
                case TouchPhase::Ended:
                    ended.push_back(t);
                    break;
                case TouchPhase::Cancelled:
                    cancelled.push_back(t);
                    break;
                case TouchPhase::Stationary:
                    break;
            }
        }
        // The recogniser may change state (and end the gesture) after each call.
        if (!began.empty()) {
            r->touchesBegan(began, event);
        }
        // Each later call is skipped once an earlier one in this event has ended, cancelled or
        // failed the recogniser.
        if (!moved.empty() && !isTerminal(r->state())) {
            r->touchesMoved(moved, event);
        }
        if (!ended.empty() && !isTerminal(r->state())) {
            r->touchesEnded(ended, event);
        }
        if (!cancelled.empty() && !isTerminal(r->state())) {
            r->touchesCancelled(cancelled, event);
        }
    }
}

// True while any enabled recogniser of the touch that delays touches-began is still Possible and
// still holds the touch.
bool TouchRouter::isHeldBack(const Touch& touch) const {
    for (const auto& weak : touch.recognizers_) {
        auto r = weak.lock();
        if (r && r->isEnabled() && r->delaysTouchesBegan() && r->state() == State::Possible &&
            contains(r->touches_, &touch)) {
            return true;
        }
    }
    return false;
}

void TouchRouter::deliverToViews(const TouchSet& changed, const Event& event) {
    TouchSet began, moved, ended, cancelled;
    for (const auto& t : changed) {
        Record* record = recordFor(*t);
        // Touches taken by a recogniser, or whose view is gone, reach no view.
        if (!record || record->takenFromView || !t->view()) {
            continue;
        }
        switch (t->phase_) {
            case TouchPhase::Began:
                if (isHeldBack(*t)) {
                    record->heldBegan = true;
                } else {
                    record->viewHasBegan = true;
                    began.push_back(t);
                }
                break;
            case TouchPhase::Moved:
                // Moves of a held touch are dropped, not queued: the view later sees only the
                // begin and the end.
                if (record->viewHasBegan) {
                    moved.push_back(t);
                }
                break;
            case TouchPhase::Ended:
                if (record->heldBegan) {
                    // The holding recogniser did not recognise: the view gets the
                    // whole touch now.
                    record->heldBegan = false;
                    record->viewHasBegan = true;
                    began.push_back(t);
                }
                if (record->viewHasBegan) {
                    ended.push_back(t);
                }
                break;
            case TouchPhase::Cancelled:
                if (record->viewHasBegan) {
                    cancelled.push_back(t);
                }
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
    // All begins go out before moves, ends and cancels, across all views.
    sendToViews(began, Delivery::Began, event);
    sendToViews(moved, Delivery::Moved, event);
    sendToViews(ended, Delivery::Ended, event);
    sendToViews(cancelled, Delivery::Cancelled, event);
}

void TouchRouter::sendToViews(const TouchSet& touches, Delivery delivery, const Event& event) {
    // One call per view with all of its touches, views in the order of their touches.
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
    for (const auto& t : touches) {
        auto v = t->view();
        if (!v) {
            continue;
        }
        auto it = std::find_if(byView.begin(), byView.end(),
                               [&](const auto& entry) { return entry.first == v; });
        if (it == byView.end()) {
            byView.push_back({v, {t}});
        } else {
            it->second.push_back(t);
        }
    }
    for (const auto& [view, set] : byView) {
        switch (delivery) {
            case Delivery::Began:
                view->touchesBegan(set, event);
                break;
            case Delivery::Moved:
                view->touchesMoved(set, event);
                break;
            case Delivery::Ended:
                view->touchesEnded(set, event);
                break;
            case Delivery::Cancelled:
                view->touchesCancelled(set, event);
                break;
        }
    }
}

// Once no delaying recogniser holds a touch-down back any more, the view gets it late, in a fresh
// event at the current time.
void TouchRouter::releaseHeldTouches() {
    TouchSet released;
    for (auto& record : records_) {
        if (record.heldBegan && !record.takenFromView && !isHeldBack(*record.touch)) {
            record.heldBegan = false;
            record.viewHasBegan = true;
            released.push_back(record.touch);
        }
    }
    if (!released.empty()) {
        Event event(activeTouches(), dispatch::RunLoop::main().now());
        sendToViews(released, Delivery::Began, event);
    }
}

// Either delegate may allow both to be active together; a's delegate is asked first.
bool TouchRouter::maySimultaneously(GestureRecognizer& a, GestureRecognizer& b) const {
    auto da = a.delegate();
    if (da && da->gestureRecognizerShouldRecognizeSimultaneouslyWith(a, b)) {
        return true;
    }
    auto db = b.delegate();
    return db && db->gestureRecognizerShouldRecognizeSimultaneouslyWith(b, a);
}

// Honours only Possible to Began, Ended, Failed or Cancelled (the last two both become Failed),
// and Began or Changed to Changed, Ended or Cancelled; any other request is ignored.
void TouchRouter::requestState(GestureRecognizer& r, State state) {
    auto keep = r.shared_from_this();
    {
        DepthGuard guard(depth_);
        State current = r.state_;
        if (current == State::Possible) {
            if (state == State::Began || state == State::Ended) {
                attemptRecognition(r, state);
            } else if (state == State::Failed || state == State::Cancelled) {
                fail(r);
            }
        } else if (isActive(current) && (state == State::Changed || state == State::Ended ||
                                         state == State::Cancelled)) {
            r.state_ = state;
            r.sendActions();
        }
    }
    // A request made during a delivery leaves the clean-up to the enclosing sendTouches.
    if (depth_ == 0) {
        finishCycle();
    }
}

void TouchRouter::attemptRecognition(GestureRecognizer& r, State state) {
    if (r.pending_) {
        // A later wish replaces the earlier one, so Began then Ended leaves Ended to apply once
        // the awaited recogniser fails.
        r.pending_ = state;  // still waiting; remember the latest wish
        return;
    }
    auto view = r.view();
    auto delegate = r.delegate();
    // A disabled recogniser, or one refused by its view or delegate, fails rather than staying
    // possible.
    if (!r.isEnabled() || (view && !view->gestureRecognizerShouldBegin(r)) ||
        (delegate && !delegate->gestureRecognizerShouldBegin(r))) {
        fail(r);
        return;
    }
    for (const auto& weak : r.requirements_) {
        auto required = weak.lock();
        if (!required) {
            continue;
        }
        State s = required->state();
        // A required recogniser that is recognising or has ended rules this one out; one still
        // Possible that holds touches makes this one wait.
        if (isActive(s) || s == State::Ended) {
            fail(r);
            return;
        }
        if (s == State::Possible && required->inPlay_) {
            r.pending_ = state;
            return;
        }
    }
    // Any other active participant blocks recognition unless a delegate allows both.
    for (const auto& other : participants_) {
        if (other.get() != &r && isActive(other->state()) && !maySimultaneously(r, *other)) {
            fail(r);
            return;
        }
    }
    r.state_ = state;
    r.pending_.reset();
    r.sendActions();
    if (r.cancelsTouchesInView()) {
        takeTouchesFromViews(r);
    }
    // Everything still possible that waited for this one to fail, or that may not run
    // alongside it, fails now.
    auto others = participants_;
    // Iterates a copy because failing one recogniser can, through resolvePendingOn, recognise
    // another.
    for (const auto& other : others) {
        if (other.get() == &r || other->state() != State::Possible) {
            continue;
        }
        // For example, a single-tap that requires a double-tap to fail fails here when the
        // double-tap recognises.
        if (other->requiresToFail(r) ||
            ((other->inPlay_ || other->pending_) && !maySimultaneously(r, *other))) {
            fail(*other);
        }
    }
}

// Views lose every touch of the recogniser: those they already began get a cancel, held ones are
// simply dropped.
void TouchRouter::takeTouchesFromViews(GestureRecognizer& r) {
    TouchSet cancelled;
    for (const auto& t : r.touches_) {
        Record* record = recordFor(*t);
        if (!record || record->takenFromView) {
            continue;
        }
        record->takenFromView = true;
        record->heldBegan = false;
        if (record->viewHasBegan) {
            cancelled.push_back(t);
        }
    }
    if (cancelled.empty()) {
        return;
    }
    // Inside a delivery the cancel joins the current event; outside one, a new event is built at
    // the current time.
    if (currentEvent_) {
        sendToViews(cancelled, Delivery::Cancelled, *currentEvent_);
    } else {
        Event event(activeTouches(), dispatch::RunLoop::main().now());
        sendToViews(cancelled, Delivery::Cancelled, event);
    }
}

void TouchRouter::fail(GestureRecognizer& r) {
    // Only a Possible recogniser can fail; an active one ends through a Cancelled request instead.
    if (r.state_ != State::Possible) {
        return;
    }
    auto keep = r.shared_from_this();
    r.state_ = State::Failed;
    r.pending_.reset();
    r.stopTimer();
    // Failing may unblock recognisers waiting on this one.
    resolvePendingOn(r);
}

void TouchRouter::resolvePendingOn(GestureRecognizer& failed) {
    auto others = participants_;
    for (const auto& other : others) {
        // Each waiting recogniser retries with its latest wish, which can recognise it and fail
        // others in turn.
        if (other->pending_ && other->requiresToFail(failed)) {
            State wanted = *other->pending_;
            other->pending_.reset();
            attemptRecognition(*other, wanted);
        }
    }
}

// finishCycle uses this to settle a pending wish once no awaited recogniser is still in play.
bool TouchRouter::awaitsRecognizerInPlay(const GestureRecognizer& r) const {
    for (const auto& weak : r.requirements_) {
        auto required = weak.lock();
        if (required && required->state() == State::Possible && required->inPlay_) {
            return true;
        }
    }
    return false;
}

void TouchRouter::finishCycle() {
    auto keepWindow = window_.shared_from_this();
    releaseHeldTouches();
    // A reset or a late failure can let a pending recogniser recognise, which may
    // finish it in turn: repeat until nothing changes (a few rounds at most).
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        auto recognizers = participants_;
        for (const auto& r : recognizers) {
            // A pending recognition whose awaited recognisers are no longer in play (taken
            // off their view, released) is decided now rather than never.
            if (r->pending_ && !awaitsRecognizerInPlay(*r)) {
                DepthGuard guard(depth_);
                State wanted = *r->pending_;
                r->pending_.reset();
                attemptRecognition(*r, wanted);
                changed = true;
            }
            // A recogniser is finished once it is terminal and all its fingers have lifted; a
            // failed one with fingers still down stays, ignoring the rest of the sequence.
            bool done = isTerminal(r->state()) && r->touches_.empty();
            // A possible recogniser without touches, pending recognition or timer can
            // never recognise any more: it counts as failed.
            bool stale = r->state() == State::Possible && r->touches_.empty() && !r->pending_ &&
                         !r->isTimerRunning();
            if (stale) {
                DepthGuard guard(depth_);
                fail(*r);
            }
            if (done || stale) {
                // Back to Possible for the next sequence; it rejoins participants_ only when a new
                // touch attaches it.
                r->resetToPossible();
                participants_.erase(std::remove(participants_.begin(), participants_.end(), r),
                                    participants_.end());
                changed = true;
            }
        }
        // Stops as soon as a round changes nothing.
        if (!changed) {
            break;
        }
    }
}

}  // namespace ui
