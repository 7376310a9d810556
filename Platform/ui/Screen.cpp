#include "Platform/ui/Screen.h"

#include <cmath>

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::setScale(double scale) {
    if (std::isfinite(scale) && scale > 0) {
        scale_ = scale;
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
    scale_ = kDefaultScale;
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
}

}  // namespace ui
