#pragma once

#include "Platform/ui/GestureRecognizer.h"

namespace ui {

// A continuous recogniser for two fingers turning around each other. `rotation` is the
// turn in radians since the gesture began (or since setRotation), positive clockwise
// on screen; whole turns add up. It begins once the fingers have turned `kHysteresis`
// radians and ends when a finger lifts.
class RotationGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kHysteresis = 0.08;

    static std::shared_ptr<RotationGestureRecognizer> create();

    double rotation() const { return rotation_; }
    void setRotation(double radians);
    // Radians per second of the latest change.
    double velocity() const { return velocity_; }

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    // Angle of the line from the first to the second finger that are down.
    std::optional<double> fingerAngle() const;

    double rotation_ = 0;
    double velocity_ = 0;
    double lastAngle_ = 0;
    double lastTime_ = 0;
    bool tracking_ = false;
};

}  // namespace ui
