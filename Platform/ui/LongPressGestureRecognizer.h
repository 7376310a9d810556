#pragma once

#include <vector>

#include "Platform/ui/GestureRecognizer.h"

namespace ui {

// A continuous recogniser: it begins when the required fingers have been down for
// `minimumPressDuration` without moving more than `allowableMovement` points, changes
// with every move after that and ends when a finger lifts. Lifting or moving too far
// before it began makes it fail.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<LongPressGestureRecognizer> create();

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds);
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points);
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches > 0 ? touches : 1; }

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    struct Start {
        const Touch* touch;
        cg::Point location;
    };

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10.0;
    int touchesRequired_ = 1;
    std::vector<Start> starts_;
};

}  // namespace ui
