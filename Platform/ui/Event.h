#pragma once

#include <memory>
#include <vector>

#include "Platform/ui/Touch.h"

namespace ui {

class GestureRecognizer;
class View;

// One touch event: every touch that is down (or just lifted) at that moment.
class Event {
  public:
    Event(TouchSet touches, double timestamp)
        : touches_(std::move(touches)), timestamp_(timestamp) {}

    const TouchSet& allTouches() const { return touches_; }
    double timestamp() const { return timestamp_; }
    // The touches that began in `view`.
    TouchSet touchesForView(const View& view) const {
        TouchSet out;
        for (const auto& t : touches_) {
            if (t->view().get() == &view) {
                out.push_back(t);
            }
        }
        return out;
    }

  private:
    TouchSet touches_;
    double timestamp_;
};

}  // namespace ui
