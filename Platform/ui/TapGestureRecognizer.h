#pragma once

#include <vector>

#include "Platform/ui/GestureRecognizer.h"

namespace ui {

// A discrete recogniser for one or more taps with a number of fingers. It recognises
// when the last finger of the last tap lifts. It fails when a finger moves more than
// `kAllowableMovement` points, stays down longer than `kMaximumTapDuration`, more
// fingers than required come down, the next tap does not begin within
// `kMaximumTapInterval` of the previous lift, or lands more than `kMaximumTapDistance`
// points from the first.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kAllowableMovement = 10.0;
    static constexpr double kMaximumTapDuration = 0.5;
    static constexpr double kMaximumTapInterval = 0.35;
    static constexpr double kMaximumTapDistance = 45.0;

    static std::shared_ptr<TapGestureRecognizer> create(int numberOfTapsRequired = 1);

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps > 0 ? taps : 1; }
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

    void failNow() { setState(State::Failed); }

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsDone_ = 0;
    std::size_t fingersThisTap_ = 0;
    cg::Point firstTapLocation_;
    std::vector<Start> starts_;
};

}  // namespace ui
