#pragma once

#include "Platform/ui/GestureRecognizer.h"

namespace ui {

// A continuous recogniser for two fingers moving apart or together. `scale` is the
// distance between the fingers relative to the distance when the gesture began (or
// when setScale was last called). It begins once the distance has changed by
// `kHysteresis` points and ends when a finger lifts.
class PinchGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kHysteresis = 8.0;

    static std::shared_ptr<PinchGestureRecognizer> create();

    double scale() const { return scale_; }
    // Continues the gesture from this scale at the present finger distance; NaN and
    // values not above zero are ignored.
    void setScale(double scale);
    // Scale per second of the latest change.
    double velocity() const { return velocity_; }

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    // Distance between the first two fingers that are down; no value with fewer.
    std::optional<double> fingerDistance() const;

    double scale_ = 1.0;
    double velocity_ = 0;
    double baseScale_ = 1.0;
    double baseDistance_ = 0;
    double lastTime_ = 0;
};

}  // namespace ui
