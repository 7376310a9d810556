/*
 * Scrolls and zooms a content larger than the view by moving the bounds origin. Three recognisers
 * feed it: a touch-delay recogniser that holds touch-down back from the content, a pan whose
 * action drives handlePan, and a pinch whose action drives handlePinch;
 * gestureRecognizerShouldBegin decides whether pan and pinch may start. Drags, spring-backs and
 * animated offsets or zooms all end in setBounds, which reports scrollViewDidScroll when the
 * origin moves. One 60 Hz run-loop timer, held in animationTimer_, runs at most one animation at a
 * time; a new animation, a drag or a pinch cancels the one before. The zoom view comes from the
 * delegate on every call and is never stored.
 */
#include "Platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/PanGestureRecognizer.h"
#include "Platform/ui/PinchGestureRecognizer.h"
#include "Platform/ui/Window.h"

namespace ui {

namespace {

// Holds touch-down back from the content until it fails: after a short wait without a
// drag, or when the finger lifts. It never recognises, so it never excludes anyone.
class ContentTouchDelayRecognizer : public GestureRecognizer {
  public:
    // Delaying touchesBegan keeps the touch from the content while this recogniser is undecided;
    // not cancelling lets the content keep the touches it has already received.
    ContentTouchDelayRecognizer() {
        setDelaysTouchesBegan(true);
        setCancelsTouchesInView(false);
    }

  protected:
    // The timer starts with the first touch only, so later fingers of the same gesture do not
    // restart the wait.
    void touchesBegan(const TouchSet&, const Event&) override {
        if (!isTimerRunning()) {
            startTimer(ScrollView::kContentTouchDelay, [this] { setState(State::Failed); });
        }
    }
    // Failing at once on lift lets the held touch-down reach the content without waiting for the
    // timer.
    void touchesEnded(const TouchSet&, const Event&) override { setState(State::Failed); }
    void touchesCancelled(const TouchSet&, const Event&) override { setState(State::Failed); }
};

// Cubic ease-out, fast at first and slowing towards the end: t = 0.5 gives 1 - 0.125 = 0.875.
double easeOut(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

bool finite(cg::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

ScrollView::ScrollView() = default;

// Cancel a running animation so its timer does not stay scheduled once the view is gone.
ScrollView::~ScrollView() {
    if (animationTimer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(animationTimer_);
    }
}

void ScrollView::initialise(const cg::Rect& frame) {
    View::initialise(frame);
    setClipsToBounds(true);
    // The actions hold only a weak pointer, so the recognisers this view owns do not keep it
    // alive, and each action does nothing once the view is gone.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());

    contentTouchDelay_ = std::make_shared<ContentTouchDelayRecognizer>();
    addGestureRecognizer(contentTouchDelay_);

    pan_ = PanGestureRecognizer::create();
    pan_->addAction([weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) {
            self->handlePan(static_cast<PanGestureRecognizer&>(r));
        }
    });
    addGestureRecognizer(pan_);

    pinch_ = PinchGestureRecognizer::create();
    pinch_->addAction([weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) {
            self->handlePinch(static_cast<PinchGestureRecognizer&>(r));
        }
    });
    addGestureRecognizer(pinch_);
}

// --- Content and offset ---------------------------------------------------------------

void ScrollView::setContentSize(cg::Size size) {
    // An unchanged size is also rejected, which avoids a needless layout pass.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 ||
        size.height < 0 || size == contentSize_) {
        return;
    }
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const cg::EdgeInsets& inset) {
    if (std::isfinite(inset.top) && std::isfinite(inset.left) && std::isfinite(inset.bottom) &&
        std::isfinite(inset.right)) {
        contentInset_ = inset;
    }
}

cg::Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

cg::Point ScrollView::maximumContentOffset() const {
    cg::Size view = bounds().size;
    cg::Point min = minimumContentOffset();
    // Example: content height 1000, bottom inset 0 and view height 600 give a maximum y of 400;
    // content 300 tall gives -300, which is raised to the minimum, so the maximum never lies below
    // the minimum.
    return {std::max(min.x, contentSize_.width + contentInset_.right - view.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - view.height)};
}

cg::Point ScrollView::clampedOffset(cg::Point offset) const {
    cg::Point min = minimumContentOffset();
    cg::Point max = maximumContentOffset();
    // std::clamp needs low ≤ high, and maximumContentOffset guarantees that.
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::setBounds(const cg::Rect& bounds) {
    cg::Point old = View::bounds().origin;
    View::setBounds(bounds);
    // Only a moved origin counts as a scroll; resizing the view alone sends no
    // scrollViewDidScroll.
    if (View::bounds().origin != old) {
        notifyDidScroll();
    }
}

void ScrollView::notifyDidScroll() {
    if (auto d = delegate()) {
        d->scrollViewDidScroll(*this);
    }
}

// Not clamped, so the offset may lie outside the content. A running animation is stopped first so
// its next step does not overwrite the new value.
void ScrollView::setContentOffset(cg::Point offset) {
    if (!finite(offset)) {
        return;
    }
    stopAnimation();
    cg::Rect b = bounds();
    setBounds({offset, b.size});
}

void ScrollView::setContentOffset(cg::Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    if (!finite(offset)) {
        return;
    }
    // The start is read before stopping, so an interrupted animation continues from where it
    // stood.
    cg::Point from = contentOffset();
    stopAnimation();
    if (from == offset) {
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    runAnimation(
        kAnimationDuration,
        [this, weak, from, offset](double t) {
            if (weak.expired()) {
                return;
            }
            // Each step sets the absolute position from the start and the eased t, so late or
            // skipped ticks cause no drift.
            double f = easeOut(t);
            cg::Rect b = bounds();
            setBounds({from + (offset - from) * f, b.size});
        },
        AnimationEnd::ScrollingAnimation);
}

bool ScrollView::scrollsHorizontally() const {
    // Example: content 375 wide with no insets in a 375-wide view does not scroll horizontally
    // unless it always bounces.
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void ScrollView::setDelaysContentTouches(bool on) {
    delaysContentTouches_ = on;
    contentTouchDelay_->setEnabled(on);
}

bool ScrollView::isTracking() const {
    // This counts as tracking as soon as the pan holds a touch, even before it has recognised a
    // drag.
    return pan_->state() == GestureRecognizer::State::Began ||
           pan_->state() == GestureRecognizer::State::Changed || !pan_->trackedTouches().empty();
}

bool ScrollView::isScrollAnimating() const {
    // A non-zero id alone is not enough: the timer must still be scheduled on the main run loop.
    return animationTimer_ != 0 && dispatch::RunLoop::main().isTimerScheduled(animationTimer_);
}

cg::Rect ScrollView::constraintContainerRect() const {
    // Constraints lay subviews out in content coordinates, starting at (0, 0) whatever the present
    // offset.
    return {0, 0, contentSize_.width, contentSize_.height};
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    // Constraints place the zoom view untransformed; the zoom keeps it at the origin.
    if (auto view = zoomView(); view && view->superview().get() == this) {
        placeZoomView(*view);
    }
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer == pan_.get()) {
        if (!scrollEnabled_ || (!scrollsHorizontally() && !scrollsVertically())) {
            return false;
        }
        // With canCancelContentTouches off, a drag may not start once the touch router has
        // delivered any of its touches to a view.
        if (!canCancelContentTouches_) {
            if (auto w = window()) {
                for (const auto& t : pan_->trackedTouches()) {
                    if (w->touchRouter().hasReachedView(*t)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
    if (&recognizer == pinch_.get()) {
        // Zooming needs a zoom view and a range wider than one value; with the default limits of 1
        // and 1, a pinch never begins.
        return zoomView() != nullptr && maximumZoomScale() > minimumZoomScale_;
    }
    return View::gestureRecognizerShouldBegin(recognizer);
}

// --- Dragging -------------------------------------------------------------------------

double ScrollView::dragged(double proposed, double min, double max) const {
    // Without bouncing, the offset is held within the range.
    if (!bounces_) {
        return std::clamp(proposed, min, max);
    }
    // Past an edge the content follows the finger at half speed.
    if (proposed < min) {
        // Example: min 0 and proposed -40 give -20; max 400 and proposed 460 give 430.
        return min - (min - proposed) / 2;
    }
    if (proposed > max) {
        return max + (proposed - max) / 2;
    }
    return proposed;
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    using State = GestureRecognizer::State;
    // Held so that a delegate callback dropping the last owner cannot destroy the view in the
    // middle of the handler.
    auto keep = shared_from_this();
    switch (pan.state()) {
        case State::Began: {
            stopAnimation();
            dragging_ = true;
            decelerating_ = false;
            dragStartOffset_ = contentOffset();
            if (auto d = delegate()) {
                d->scrollViewWillBeginDragging(*this);
            }
            // Falling through applies the first translation in the same call that starts the drag.
            [[fallthrough]];
        }
        case State::Changed: {
            // The offset moves against the finger: a finger moving down 30 points lowers the
            // offset by 30, so the content follows it down.
            cg::Point t = pan.translationInView(this);
            cg::Point min = minimumContentOffset();
            cg::Point max = maximumContentOffset();
            // An axis that does not scroll keeps its start value.
            cg::Point next = dragStartOffset_;
            if (scrollsHorizontally()) {
                next.x = dragged(dragStartOffset_.x - t.x, min.x, max.x);
            }
            if (scrollsVertically()) {
                next.y = dragged(dragStartOffset_.y - t.y, min.y, max.y);
            }
            cg::Rect b = bounds();
            setBounds({next, b.size});
            break;
        }
        case State::Ended:
        case State::Cancelled: {
            dragging_ = false;
            cg::Point from = contentOffset();
            cg::Point to = clampedOffset(from);
            // The offset can end outside the range only when bouncing allowed it, and then
            // clamping gives a different target.
            bool springsBack = from != to;
            if (auto d = delegate()) {
                d->scrollViewDidEndDragging(*this, springsBack);
            }
            if (springsBack) {
                runAnimation(
                    kAnimationDuration,
                    [this, from, to](double t) {
                        cg::Rect b = bounds();
                        setBounds({from + (to - from) * easeOut(t), b.size});
                    },
                    AnimationEnd::Deceleration);
                // Set after runAnimation, because the stopAnimation call inside runAnimation
                // clears decelerating_.
                decelerating_ = true;
            }
            break;
        }
        default:
            break;
    }
}

// --- Zooming --------------------------------------------------------------------------

std::shared_ptr<View> ScrollView::zoomView() {
    // Asked again on every call, so the delegate may change or withdraw the zoom view at any time.
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::placeZoomView(View& view) {
    view.setTransform(cg::AffineTransform::makeScale(zoomScale_, zoomScale_));
    cg::Size size = view.bounds().size;
    cg::Size scaled{size.width * zoomScale_, size.height * zoomScale_};
    // Centring at half the scaled size keeps the scaled view at the content origin.
    view.setCenter({scaled.width / 2, scaled.height / 2});
    // Assigned directly, without the setNeedsLayout that setContentSize would request, because
    // this also runs during layout.
    contentSize_ = scaled;
}

void ScrollView::applyZoom(double scale, cg::Point anchor) {
    auto view = zoomView();
    if (!view || !std::isfinite(scale) || scale <= 0) {
        return;
    }
    double old = zoomScale_;
    cg::Point offset = contentOffset();
    // anchor and offset are in content coordinates; onScreen is the anchor's place within the
    // view, and inZoomView is its place in the unscaled zoom view.
    cg::Point onScreen = anchor - offset;
    cg::Point inZoomView = anchor * (1.0 / old);
    zoomScale_ = scale;
    // Placing the view first updates the content size, so the clamp below uses the new range.
    placeZoomView(*view);
    // Keeps the same zoom-view point under the anchor. Example: scale 1 to 2, offset (0, 0),
    // anchor (100, 100): (200, 200) - (100, 100) gives offset (100, 100), which is then clamped to
    // the enlarged content.
    cg::Point next = clampedOffset(inZoomView * scale - onScreen);
    cg::Rect b = bounds();
    setBounds({next, b.size});
    if (auto d = delegate()) {
        d->scrollViewDidZoom(*this);
    }
}

void ScrollView::setMinimumZoomScale(double scale) {
    if (std::isfinite(scale) && scale > 0) {
        minimumZoomScale_ = scale;
    }
}

void ScrollView::setMaximumZoomScale(double scale) {
    if (std::isfinite(scale) && scale > 0) {
        maximumZoomScale_ = scale;
    }
}

void ScrollView::setZoomScale(double scale) {
    setZoomScale(scale, false);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    if (std::isnan(scale) || !zoomView()) {
        return;
    }
    // maximumZoomScale() is never below the minimum, so the clamp is valid; infinities clamp to a
    // limit, and NaN was rejected above.
    double target = std::clamp(scale, minimumZoomScale_, maximumZoomScale());
    stopAnimation();
    cg::Size size = bounds().size;
    // The zoom centres on the middle of the visible area, in content coordinates.
    cg::Point anchor = contentOffset() + cg::Point{size.width / 2, size.height / 2};
    if (!animated) {
        if (target != zoomScale_) {
            applyZoom(target, anchor);
        } else if (auto view = zoomView(); view && view->superview().get() == this) {
            placeZoomView(*view);  // the zoom view may be new: give it the present scale
        }
        return;
    }
    double from = zoomScale_;
    if (from == target) {
        return;
    }
    runAnimation(
        kAnimationDuration,
        [this, from, target](double t) {
            cg::Size s = bounds().size;
            // The centre is read again on each step, after the previous step has moved the offset.
            cg::Point centre = contentOffset() + cg::Point{s.width / 2, s.height / 2};
            applyZoom(from + (target - from) * easeOut(t), centre);
        },
        AnimationEnd::ScrollingAnimation);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    using State = GestureRecognizer::State;
    auto keep = shared_from_this();
    auto view = zoomView();
    if (!view) {
        return;
    }
    switch (pinch.state()) {
        case State::Began:
            stopAnimation();
            zooming_ = true;
            pinchStartScale_ = zoomScale_;
            if (auto d = delegate()) {
                d->scrollViewWillBeginZooming(*this, view);
            }
            [[fallthrough]];
        case State::Changed: {
            // Relative to the scale at the start of the pinch: a start of 1.5 and a pinch of 2
            // give 3, then clamped to the limits.
            double scale =
                std::clamp(pinchStartScale_ * pinch.scale(), minimumZoomScale_, maximumZoomScale());
            if (scale != zoomScale_) {
                // The fingers' location in this view is in content coordinates, so the point under
                // them stays in place.
                applyZoom(scale, pinch.locationInView(this));
            }
            break;
        }
        case State::Ended:
        case State::Cancelled:
            zooming_ = false;
            if (auto d = delegate()) {
                d->scrollViewDidEndZooming(*this, view, zoomScale_);
            }
            break;
        default:
            break;
    }
}

// --- Animation ------------------------------------------------------------------------

void ScrollView::runAnimation(double duration, std::function<void(double)> step, AnimationEnd end) {
    // Only one animation runs at a time; an animation that is replaced gets no end callback.
    stopAnimation();
    auto& loop = dispatch::RunLoop::main();
    double start = loop.now();
    std::weak_ptr<View> weak = weak_from_this();
    // Fires every 1/60 s; progress comes from the elapsed time, not from the number of ticks.
    animationTimer_ = loop.scheduleTimer(
        1.0 / 60.0, 1.0 / 60.0, [this, weak, start, duration, step = std::move(step), end] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Clamping to 1 makes the final step land exactly on the target.
            double t = std::clamp((dispatch::RunLoop::main().now() - start) / duration, 0.0, 1.0);
            step(t);
            if (t < 1.0) {
                return;
            }
            // The timer repeats, so it is cancelled once progress reaches 1.
            dispatch::RunLoop::main().cancelTimer(animationTimer_);
            animationTimer_ = 0;
            decelerating_ = false;
            if (auto d = delegate()) {
                if (end == AnimationEnd::Deceleration) {
                    d->scrollViewDidEndDecelerating(*this);
                } else {
                    d->scrollViewDidEndScrollingAnimation(*this);
                }
            }
        });
}

void ScrollView::stopAnimation() {
    if (animationTimer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(animationTimer_);
        animationTimer_ = 0;
    }
    // Cleared even without a timer, so a finished or interrupted spring-back never leaves the flag
    // set.
    decelerating_ = false;
}

}  // namespace ui
