/*
 * Adds up the change in angle of the line between the first two fingers that are down.
 * touchesBegan records the starting angle once per gesture. Each move then adds the short-way step
 * since the last angle, so turning past half a turn keeps counting. reset clears tracking_, so the
 * next gesture records a new starting angle.
 */
#include "Platform/ui/RotationGestureRecognizer.h"

#include <cmath>

#include "Platform/ui/Event.h"

namespace ui {

std::shared_ptr<RotationGestureRecognizer> RotationGestureRecognizer::create() {
    return std::make_shared<RotationGestureRecognizer>();
}

std::optional<double> RotationGestureRecognizer::fingerAngle() const {
    auto fingers = firstTwoActiveTouchLocations();
    if (!fingers) {
        return std::nullopt;
    }
    auto [a, b] = *fingers;
    return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::setRotation(double radians) {
    if (std::isfinite(radians)) {
        rotation_ = radians;
    }
}

void RotationGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    // Only the first two-finger contact sets the base angle; fingers added later do not rebase it.
    if (auto angle = fingerAngle(); angle && !tracking_) {
        tracking_ = true;
        lastAngle_ = *angle;
        lastTime_ = event.timestamp();
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    auto angle = fingerAngle();
    if (!angle || !tracking_) {
        return;
    }
    // The step since the last event, taken the short way round, so turns add up.
    double step = std::remainder(*angle - lastAngle_, 2 * M_PI);
    lastAngle_ = *angle;
    double newRotation = rotation_ + step;
    double dt = event.timestamp() - lastTime_;
    if (dt > 0) {
        velocity_ = step / dt;
    }
    lastTime_ = event.timestamp();
    rotation_ = newRotation;
    if (state() == State::Possible) {
        // Counts the accumulated rotation, so a value set by setRotation before the gesture begins
        // also counts towards kHysteresis.
        if (std::abs(rotation_) >= kHysteresis) {
            setState(State::Began);
        }
        return;
    }
    setState(State::Changed);
}

void RotationGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // While two fingers are still down, the gesture goes on.
    if (fingerAngle()) {
        return;
    }
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void RotationGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    // A gesture that never began fails; one in progress is cancelled.
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void RotationGestureRecognizer::reset() {
    rotation_ = 0;
    velocity_ = 0;
    lastAngle_ = 0;
    lastTime_ = 0;
    tracking_ = false;
}

}  // namespace ui
