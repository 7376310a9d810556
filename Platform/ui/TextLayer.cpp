#include "Platform/ui/TextLayer.h"

#include <algorithm>
#include <cmath>

#include "Platform/gfx/TextMeasurer.h"

namespace ui {

void TextLayer::setFontSize(double size) {
    if (std::isfinite(size) && size >= 0) {
        fontSize_ = size;
    }
}

void TextLayer::drawInContext(gfx::GraphicsContext& context) {
    if (string_.empty() || fontSize_ <= 0) {
        return;
    }
    gfx::TextStyle style;
    style.font = effectiveFont();
    style.color = foregroundColor_;
    style.alignment = alignment_;
    style.lineBreakMode = wrapped_ ? gfx::LineBreakMode::WordWrap : gfx::LineBreakMode::Clip;
    style.maxLines = wrapped_ ? 0 : 1;
    cg::Rect area = bounds();
    if (!wrapped_) {
        // One line: lay it out in a box at least as wide as the text, placed so that
        // the alignment holds within the layer, and cut off what sticks out.
        double width = gfx::TextMeasurer::current()->measure(string_, style.font).width + 1;
        if (width > area.size.width) {
            double extra = width - area.size.width;
            if (alignment_ == gfx::TextAlignment::Center) {
                area.origin.x -= extra / 2;
            } else if (alignment_ == gfx::TextAlignment::Right) {
                area.origin.x -= extra;
            }
            area.size.width = width;
        }
    }
    context.saveState();
    context.clipToRect(bounds());
    context.drawText(string_, area, style);
    context.restoreState();
}

}  // namespace ui
