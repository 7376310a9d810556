/*
 * Follows the middle of the fingers that are down. Translation and velocity are kept in window
 * coordinates and converted only when read or set through a view. Each move adds the step from
 * lastCentroid_ to the new middle. When fingers land or lift, lastCentroid_ is reset to the new
 * middle without adding movement, so a change in finger count does not show as a jump. reset
 * clears everything for the next gesture.
 */
#include "Platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "Platform/ui/Event.h"
#include "Platform/ui/View.h"

namespace ui {

namespace {

// A window-space vector in `view`'s coordinates and back (transforms scale and turn it).
cg::Point vectorToView(cg::Point v, const View* view) {
    if (!view) {
        return v;
    }
    // Subtracting the converted origin keeps only scale and rotation, not the view's offset. For
    // example, in an unscaled view at (100, 50), the vector (10, 0) becomes (-90, -50) - (-100,
    // -50) = (10, 0).
    return view->convertPointFromView(v, nullptr) - view->convertPointFromView({0, 0}, nullptr);
}

cg::Point vectorFromView(cg::Point v, const View* view) {
    if (!view) {
        return v;
    }
    return view->convertPointToView(v, nullptr) - view->convertPointToView({0, 0}, nullptr);
}

bool isDown(const Touch& t) {
    return t.phase() != TouchPhase::Ended && t.phase() != TouchPhase::Cancelled;
}

}  // namespace

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create() {
    return std::make_shared<PanGestureRecognizer>();
}

cg::Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorToView(translation_, view);
}

void PanGestureRecognizer::setTranslation(cg::Point translation, const View* view) {
    // Infinite or NaN values are ignored and the old translation is kept.
    if (std::isfinite(translation.x) && std::isfinite(translation.y)) {
        translation_ = vectorFromView(translation, view);
    }
}

cg::Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorToView(velocity_, view);
}

std::size_t PanGestureRecognizer::downTouchCount() const {
    std::size_t n = 0;
    for (const auto& t : trackedTouches()) {
        n += isDown(*t) ? 1 : 0;
    }
    return n;
}

cg::Point PanGestureRecognizer::centroidOfDownTouches() const {
    cg::Point sum;
    std::size_t n = 0;
    for (const auto& t : trackedTouches()) {
        if (isDown(*t)) {
            sum = sum + t->locationInWindow();
            ++n;
        }
    }
    // With no finger down it answers lastCentroid_, so the step added for that event is zero.
    return n == 0 ? lastCentroid_ : sum * (1.0 / static_cast<double>(n));
}

bool PanGestureRecognizer::touchCountAllowsStart() const {
    auto n = static_cast<int>(downTouchCount());
    return n >= minimumTouches_ && n <= maximumTouches_;
}

void PanGestureRecognizer::addMovement(cg::Point centroid, double time) {
    cg::Point delta = centroid - lastCentroid_;
    translation_ = translation_ + delta;
    double dt = time - lastTime_;
    // Events with the same timestamp keep the previous velocity rather than divide by zero.
    if (dt > 0) {
        velocity_ = delta * (1.0 / dt);
    }
    lastCentroid_ = centroid;
    lastTime_ = time;
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    // A new finger moves the middle; the drag continues from the new middle.
    lastCentroid_ = centroidOfDownTouches();
    lastTime_ = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    addMovement(centroidOfDownTouches(), event.timestamp());
    if (state() == State::Possible) {
        // While the finger count is outside the allowed range, the translation is zeroed on each
        // move, so the hysteresis distance is counted afresh once the count fits.
        if (!touchCountAllowsStart()) {
            translation_ = {};  // only movement with the right fingers counts
        } else if (std::hypot(translation_.x, translation_.y) >= kHysteresis) {
            setState(State::Began);
        }
        return;
    }
    // Once begun, every move reports Changed, whatever the finger count.
    setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    // The lifting fingers may have moved on the way up.
    cg::Point sum;
    for (const auto& t : touches) {
        // Both locations are in window space (a null view), so this sums each lifting finger's
        // last step.
        sum = sum + (t->locationInWindow() - t->previousLocationInView(nullptr));
    }
    bool moved = sum.x != 0 || sum.y != 0;
    if (moved && (state() == State::Began || state() == State::Changed)) {
        // The summed steps are averaged over all tracked touches, lifting ones included. For
        // example, with two tracked touches and one lifting finger that moved (4, 0), the middle
        // moves by (2, 0).
        addMovement(lastCentroid_ + sum * (1.0 / static_cast<double>(trackedTouches().size())),
                    event.timestamp());
    }
    std::size_t left = downTouchCount();
    if (state() == State::Possible) {
        if (left == 0) {
            setState(State::Failed);
        } else {
            lastCentroid_ = centroidOfDownTouches();
        }
        return;
    }
    // Ends only when fewer than the minimum are left. Otherwise the middle is rebased on the
    // remaining fingers, so the next move does not jump.
    if (static_cast<int>(left) < minimumTouches_) {
        setState(State::Ended);
    } else {
        lastCentroid_ = centroidOfDownTouches();
    }
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    // A gesture that never began fails; one in progress is cancelled.
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void PanGestureRecognizer::reset() {
    translation_ = {};
    velocity_ = {};
    lastCentroid_ = {};
    lastTime_ = 0;
}

}  // namespace ui
