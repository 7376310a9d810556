/*
 * Computes scale as baseScale_ times the present finger distance divided by baseDistance_. The
 * base distance is taken when touches begin while the state is still Possible, and again by
 * setScale, which also sets the base scale. Velocity is the change in scale divided by the time
 * since the previous counted move.
 */
#include "Platform/ui/PinchGestureRecognizer.h"

#include <cmath>

#include "Platform/ui/Event.h"

namespace ui {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create() {
    return std::make_shared<PinchGestureRecognizer>();
}

std::optional<double> PinchGestureRecognizer::fingerDistance() const {
    auto fingers = firstTwoActiveTouchLocations();
    if (!fingers) {
        return std::nullopt;
    }
    return distance(fingers->first, fingers->second);
}

void PinchGestureRecognizer::setScale(double scale) {
    if (!std::isfinite(scale) || scale <= 0) {
        return;
    }
    // When fewer than two fingers are down, the old base distance is kept.
    scale_ = baseScale_ = scale;
    if (auto d = fingerDistance()) {
        baseDistance_ = *d;
    }
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (state() == State::Possible) {
        // Only while Possible, so fingers added after the gesture begins do not rebase it; a
        // second finger arriving before then sets the first base.
        if (auto d = fingerDistance()) {
            baseDistance_ = *d;
            baseScale_ = 1.0;
            lastTime_ = event.timestamp();
        }
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    auto d = fingerDistance();
    // A base distance of zero means no base was taken yet, and it would also be a division by
    // zero.
    if (!d || baseDistance_ <= 1e-9) {
        return;
    }
    if (state() == State::Possible && std::abs(*d - baseDistance_) < kHysteresis) {
        return;
    }
    // For example, a base of 100 points, a distance of 150 and a base scale of 1 give a scale of
    // 1.5.
    double newScale = baseScale_ * *d / baseDistance_;
    double dt = event.timestamp() - lastTime_;
    if (dt > 0) {
        velocity_ = (newScale - scale_) / dt;
    }
    scale_ = newScale;
    lastTime_ = event.timestamp();
    setState(state() == State::Possible ? State::Began : State::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // While two fingers are still down, the gesture goes on.
    if (fingerDistance()) {
        return;  // still two fingers down
    }
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void PinchGestureRecognizer::reset() {
    scale_ = baseScale_ = 1.0;
    velocity_ = 0;
    baseDistance_ = 0;
    lastTime_ = 0;
}

}  // namespace ui
