#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/GestureRecognizerDelegate.h"
#include "Platform/ui/Touch.h"

namespace ui {

class Event;
class View;

enum class GestureRecognizerState {
    Possible,
    Began,
    Changed,
    Ended,
    Cancelled,
    Failed,
    Recognized = Ended,
};

// Base of the gesture recognisers. A recogniser attached to a view receives the
// touches that begin in that view or inside it (before the view itself does) and moves
// through its states:
//   discrete (tap):       possible -> recognised (ended) | failed
//   continuous (others):  possible -> began -> changed* -> ended | cancelled
//                         possible -> failed
// Its targets hear every transition except to failed (discrete ones only the
// recognition). Once it has ended, been cancelled or failed it waits until its touches
// have lifted, then resets to possible.
//
// Between recognisers, as on the platform:
//   - one that requires another to fail stays possible (its recognition pending) until
//     that one fails, and fails itself when that one recognises;
//   - when one recognises, every other possible one in play fails unless the two may
//     recognise simultaneously (either delegate says so); one cannot begin while
//     another that it may not run with is active;
//   - a recognition with `cancelsTouchesInView` takes its touches away from the views
//     (they get touchesCancelled).
// The window's TouchRouter enforces these rules; see Window::sendTouches.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using State = GestureRecognizerState;
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer();
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Targets are held weakly and called in the order added; a target that is gone is
    // skipped. `Sender` is GestureRecognizer or the recogniser's own class.
    template <class T, class Sender>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(Sender&)) {
        std::weak_ptr<T> weak = target;
        addTargetAction(target.get(), [weak, action](GestureRecognizer& r) {
            if (auto strong = weak.lock()) {
                if (auto* sender = dynamic_cast<Sender*>(&r)) {
                    ((*strong).*action)(*sender);
                }
            }
        });
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        addTargetAction(target.get(), [weak, action](GestureRecognizer&) {
            if (auto strong = weak.lock()) {
                ((*strong).*action)();
            }
        });
    }
    // An action held strongly (mind cycles: capture weak references).
    void addAction(Action action) { addTargetAction(nullptr, std::move(action)); }
    void removeTarget(const void* target);
    void removeAllTargets() { targets_.clear(); }

    State state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }

    bool isEnabled() const { return enabled_; }
    // Switching off an active recogniser cancels it; a possible one fails.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    // Holds touch-down back from the view while this recogniser may still recognise.
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // This recogniser recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    bool requiresToFail(const GestureRecognizer& other) const;

    // The middle of the touches down (or where they were last), in `view`'s
    // coordinates (null: window coordinates).
    cg::Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    cg::Point locationOfTouch(std::size_t index, const View* view) const;

    // The touches this recogniser follows (lifted ones leave after their event).
    const TouchSet& trackedTouches() const { return touches_; }
    // Whether it has taken part in the current touch sequence (tests, the router).
    bool isInPlay() const { return inPlay_; }
    bool hasPendingRecognition() const { return pending_.has_value(); }

  protected:
    // Subclass interface: the touches of this recogniser, as they change.
    virtual void touchesBegan(const TouchSet& touches, const Event& event) {}
    virtual void touchesMoved(const TouchSet& touches, const Event& event) {}
    virtual void touchesEnded(const TouchSet& touches, const Event& event) {}
    virtual void touchesCancelled(const TouchSet& touches, const Event& event) {}
    // Back to the possible state: forget the gesture.
    virtual void reset() {}
    // Requests a transition; invalid transitions are ignored. Recognitions go through
    // the window's rules above.
    void setState(State state);
    // One run-loop timer per recogniser (long press, waiting for the next tap). It is
    // stopped on reset.
    void startTimer(double delay, std::function<void()> fire);
    void stopTimer();
    bool isTimerRunning() const;

    static double distance(cg::Point a, cg::Point b);
    // Window locations of the first two touches still down, for two-finger gestures.
    std::optional<std::pair<cg::Point, cg::Point>> firstTwoActiveTouchLocations() const;

  private:
    friend class TouchRouter;
    friend class View;

    struct Target {
        const void* identity;
        Action action;
    };

    void addTargetAction(const void* identity, Action action);
    void attachToView(std::weak_ptr<View> view);
    void sendActions();
    void resetToPossible();
    cg::Point centroidInWindow() const;

    std::vector<Target> targets_;
    State state_ = State::Possible;
    std::weak_ptr<View> view_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> requirements_;

    TouchSet touches_;
    bool inPlay_ = false;
    std::optional<State> pending_;
    mutable cg::Point lastLocation_;
    dispatch::RunLoop::TimerId timer_ = 0;
};

using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

}  // namespace ui
