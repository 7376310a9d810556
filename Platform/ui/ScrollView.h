#pragma once

#include <functional>
#include <memory>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/ScrollViewDelegate.h"
#include "Platform/ui/View.h"

namespace ui {

class GestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;

// A view that shows a part of a larger content and moves it: the content offset is
// the bounds origin, dragging (its own pan recogniser) moves it, two fingers zoom the
// delegate's view for zooming between the zoom limits (its own pinch recogniser).
//
// Scrolling: an axis scrolls when the content (with insets) is larger than the view
// or the axis always bounces. With `bounces` a drag may pull the content past its
// edges (at half the finger's speed) and it springs back when the finger lifts; without
// it the offset stays within the content. There is no momentum after a drag.
// Programmatic offsets are not limited. Animated offsets and zooms step on a 60 Hz
// run-loop timer and report every step through scrollViewDidScroll.
//
// Zooming sets the zoom view's transform to the zoom scale, keeps the zoom view at the
// content origin and makes the content size its scaled size.
//
// Content touches: with `delaysContentTouches` (the default) a touch-down reaches the
// content only after 0.15 s without a drag (or at once when the finger lifts); a drag
// that begins before takes the touch. With `canCancelContentTouches` NO a drag does not
// begin once the content has the touch.
class ScrollView : public View {
  public:
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kContentTouchDelay = 0.15;

    static std::shared_ptr<ScrollView> create(const cg::Rect& frame = {}) {
        return make<ScrollView>(frame);
    }
    ScrollView();
    ~ScrollView() override;
    void initialise(const cg::Rect& frame) override;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    cg::Size contentSize() const { return contentSize_; }
    // Sizes that are not finite or below zero are ignored.
    void setContentSize(cg::Size size);
    cg::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const cg::EdgeInsets& inset);

    cg::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(cg::Point offset);
    void setContentOffset(cg::Point offset, bool animated);
    // The offsets a drag settles in: from -inset to content end - view size (at least
    // the start).
    cg::Point minimumContentOffset() const;
    cg::Point maximumContentOffset() const;

    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    // Switching scrolling off also stops a drag in progress.
    void setScrollEnabled(bool enabled);
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on);
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool on) { canCancelContentTouches_ = on; }

    double zoomScale() const { return zoomScale_; }
    // Limited to the zoom limits; does nothing while the delegate offers no view for
    // zooming.
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);
    double minimumZoomScale() const { return minimumZoomScale_; }
    // Values that are not finite or not above zero are ignored. The present zoom scale
    // is not changed by new limits.
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return std::max(maximumZoomScale_, minimumZoomScale_); }
    void setMaximumZoomScale(double scale);

    bool isDragging() const { return dragging_; }
    bool isTracking() const;
    bool isZooming() const { return zooming_; }
    bool isDecelerating() const { return decelerating_; }
    bool isScrollAnimating() const;

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

    void setBounds(const cg::Rect& bounds) override;
    cg::Rect constraintContainerRect() const override;
    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  private:
    enum class AnimationEnd { ScrollingAnimation, Deceleration };

    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    cg::Point clampedOffset(cg::Point offset) const;
    double dragged(double proposed, double min, double max) const;
    std::shared_ptr<View> zoomView();
    void applyZoom(double scale, cg::Point anchor);
    void placeZoomView(View& view);
    void runAnimation(double duration, std::function<void(double progress)> step, AnimationEnd end);
    void stopAnimation();
    void notifyDidScroll();

    std::weak_ptr<ScrollViewDelegate> delegate_;
    cg::Size contentSize_;
    cg::EdgeInsets contentInset_;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool scrollEnabled_ = true;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    double zoomScale_ = 1.0;
    double minimumZoomScale_ = 1.0;
    double maximumZoomScale_ = 1.0;

    bool dragging_ = false;
    bool zooming_ = false;
    bool decelerating_ = false;
    cg::Point dragStartOffset_;
    double pinchStartScale_ = 1.0;

    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::shared_ptr<GestureRecognizer> contentTouchDelay_;
    dispatch::RunLoop::TimerId animationTimer_ = 0;
};

}  // namespace ui
