/*
 * Reads a touch's recogniser list and converts its stored window-coordinate locations into a given
 * view's coordinates.
 */
#include "Platform/ui/Touch.h"

#include "Platform/ui/GestureRecognizer.h"
#include "Platform/ui/View.h"
#include "Platform/ui/Window.h"

namespace ui {

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    // Recognisers that no longer exist are skipped, so the result can be shorter than the list the
    // touch was given.
    for (const auto& weak : recognizers_) {
        if (auto r = weak.lock()) {
            out.push_back(r);
        }
    }
    return out;
}

namespace {

cg::Point fromWindow(cg::Point p, const View* view, const std::shared_ptr<Window>& window) {
    if (!view) {
        return p;
    }
    return view->convertPointFromView(p, window.get());
}

}  // namespace

cg::Point Touch::locationInView(const View* view) const {
    return fromWindow(location_, view, window());
}

cg::Point Touch::previousLocationInView(const View* view) const {
    return fromWindow(previousLocation_, view, window());
}

}  // namespace ui
