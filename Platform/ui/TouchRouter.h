#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/ui/GestureRecognizer.h"
#include "Platform/ui/Touch.h"

namespace ui {

class Event;
class View;
class Window;

// One change of one finger in an injected touch event.
struct TouchChange {
    std::int64_t identifier = 0;
    TouchPhase phase = TouchPhase::Began;
    cg::Point location;  // window coordinates
};

// The touch handling of one window: it keeps the touches that are down, hit-tests new
// ones, feeds them to the gesture recognisers of the hit view and its ancestors and
// then to the views, and arbitrates between recognisers (failure requirements,
// simultaneous recognition, exclusion, cancelling the views' touches).
class TouchRouter {
  public:
    static constexpr double kMultiTapInterval = 0.35;  // seconds between lift and next touch
    static constexpr double kMultiTapDistance = 45.0;  // points between taps of one tap count

    explicit TouchRouter(Window& window);
    ~TouchRouter();

    void sendTouches(const std::vector<TouchChange>& changes);
    // Called by a recogniser that asks for a new state.
    void requestState(GestureRecognizer& recognizer, GestureRecognizer::State state);
    TouchSet activeTouches() const;
    // Whether the view of `touch` has received its touch-down.
    bool hasReachedView(const Touch& touch) const;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersInPlay() const {
        return participants_;
    }

  private:
    struct Record {
        std::shared_ptr<Touch> touch;
        bool viewHasBegan = false;   // the view got touchesBegan
        bool heldBegan = false;      // touchesBegan held back by a delaying recogniser
        bool takenFromView = false;  // a recogniser took the touch: no more view calls
    };
    enum class Delivery { Began, Moved, Ended, Cancelled };

    Record* recordFor(const Touch& touch);
    std::shared_ptr<Touch> beginTouch(const TouchChange& change, double now);
    void attachRecognizers(const std::shared_ptr<Touch>& touch);
    void deliverToRecognizers(const TouchSet& changed, const Event& event);
    void deliverToViews(const TouchSet& changed, const Event& event);
    void sendToViews(const TouchSet& touches, Delivery delivery, const Event& event);
    bool isHeldBack(const Touch& touch) const;
    void releaseHeldTouches();

    void attemptRecognition(GestureRecognizer& r, GestureRecognizer::State state);
    void fail(GestureRecognizer& r);
    void resolvePendingOn(GestureRecognizer& failed);
    void takeTouchesFromViews(GestureRecognizer& r);
    bool maySimultaneously(GestureRecognizer& a, GestureRecognizer& b) const;
    bool awaitsRecognizerInPlay(const GestureRecognizer& r) const;
    void finishCycle();

    Window& window_;
    std::vector<Record> records_;
    std::vector<std::shared_ptr<GestureRecognizer>> participants_;
    const Event* currentEvent_ = nullptr;
    int depth_ = 0;
    double lastTapEnd_ = -1e300;
    cg::Point lastTapLocation_;
    std::int64_t lastTapCount_ = 0;
};

}  // namespace ui
