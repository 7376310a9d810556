#include "Platform/ui/Screen.h"

#include <cmath>

#include "Platform/gfx/ImageContext.h"

namespace ui {

Screen& Screen::main() {
    static Screen* screen = [] {
        auto* s = new Screen();
        // Image contexts made without a scale draw at the screen's scale.
        gfx::ImageContext::setDefaultScale(s->scale_);
        return s;
    }();
    return *screen;
}

namespace {
// Set the image contexts' default scale as soon as the library is loaded.
[[maybe_unused]] const bool kScreenReady = (Screen::main(), true);
}  // namespace

void Screen::setScale(double scale) {
    if (std::isfinite(scale) && scale > 0) {
        scale_ = scale;
        gfx::ImageContext::setDefaultScale(scale);
    }
}

void Screen::setSize(cg::Size size) {
    if (std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 &&
        size.height >= 0) {
        width_ = size.width;
        height_ = size.height;
    }
}

void Screen::reset() {
    setScale(kDefaultScale);
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
}

}  // namespace ui
