#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/cg/Geometry.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift. The window creates it when a touch
// begins and updates it with every injected event; locations are kept in window
// coordinates and converted on request.
class Touch {
  public:
    Touch() = default;

    // The caller's identifier of the finger (see Window::sendTouches).
    std::int64_t identifier() const { return identifier_; }
    TouchPhase phase() const { return phase_; }
    // Seconds on the main run loop's clock of the last change.
    double timestamp() const { return timestamp_; }
    // 1 for a single tap; 2 when this touch began soon after and close to a tap that
    // just ended; and so on.
    std::int64_t tapCount() const { return tapCount_; }

    // The view the touch began in (hit-tested), and its window.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // The recognisers that receive this touch.
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // Locations in `view`'s coordinates; a null view means window coordinates.
    cg::Point locationInView(const View* view) const;
    cg::Point previousLocationInView(const View* view) const;
    cg::Point locationInWindow() const { return location_; }

  private:
    friend class TouchRouter;

    std::int64_t identifier_ = 0;
    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0;
    std::int64_t tapCount_ = 1;
    cg::Point location_;
    cg::Point previousLocation_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

using TouchPtr = std::shared_ptr<Touch>;
using TouchSet = std::vector<std::shared_ptr<Touch>>;

}  // namespace ui
