#pragma once

#include <memory>

namespace ui {

class ScrollView;
class View;

// Optional callbacks of a scroll view; every member does nothing by default.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset: drags, animated scrolls (every
    // step), zooms and programmatic changes.
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    // `willDecelerate` is YES when the content springs back after a drag past its edge.
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    // After an animated setContentOffset or setZoomScale has arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}

    // The view that zooms; none (the default) means the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) {
        return nullptr;
    }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView,
                                            const std::shared_ptr<View>& view) {}
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, const std::shared_ptr<View>& view,
                                         double scale) {}
};

}  // namespace ui
