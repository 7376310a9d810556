/*
 * Draws a text in a view and measures it through the current gfx::TextMeasurer. Setters that can
 * change the measured size go through contentChanged, which invalidates the intrinsic size and
 * asks for a redraw; the others only ask for a redraw. At draw time fontForDrawing picks the font,
 * shrinking it by bisection when that is on. textSize measures the text with that font in the
 * present bounds, and draw centres that height vertically.
 */
#include "Platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "Platform/gfx/TextMeasurer.h"

namespace ui {

void Label::initialise(const cg::Rect& frame) {
    View::initialise(frame);
    setUserInteractionEnabled(false);
}

void Label::contentChanged() {
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        contentChanged();
    }
}

void Label::setFont(const gfx::Font& font) {
    if (!(font == font_)) {
        font_ = font;
        contentChanged();
    }
}

void Label::setTextColor(const cg::Color& colour) {
    textColor_ = colour;
    setNeedsDisplay();
}

void Label::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

// Negative counts become 0, and the layout is invalidated even when the count is unchanged.
void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    contentChanged();
}

void Label::setLineBreakMode(gfx::LineBreakMode mode) {
    lineBreakMode_ = mode;
    contentChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
    // NaN and infinities are ignored, so the stored factor always stays within 0 to 1.
    if (std::isfinite(factor)) {
        minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
        setNeedsDisplay();
    }
}

gfx::TextLayoutOptions Label::layoutOptions(double width) const {
    gfx::TextLayoutOptions options;
    // Non-positive or non-finite widths are passed on as 0.
    options.maxWidth = width > 0 && std::isfinite(width) ? width : 0;
    options.maxLines = numberOfLines_;
    options.lineBreakMode = lineBreakMode_;
    return options;
}

gfx::Font Label::fontForDrawing() const {
    double width = bounds().size.width;
    // Shrinking is skipped when there is no text, or no width to fit it into.
    if (!adjustsFontSize_ || text_.empty() || width <= 0) {
        return font_;
    }
    auto measurer = gfx::TextMeasurer::current();
    // One line at a time: the width of the unbroken text decides.
    auto fits = [&](double size) {
        gfx::TextLayoutOptions unbroken;
        unbroken.maxLines = numberOfLines_ == 1 ? 1 : 0;
        // With several lines the text wraps at the bounds width and fits when its height stays
        // within the bounds height; a single line fits when its width does. The 1e-9 absorbs
        // rounding.
        if (numberOfLines_ != 1) {
            unbroken.maxWidth = width;
            cg::Size s = measurer->measure(text_, font_.withSize(size), unbroken);
            return s.height <= bounds().size.height + 1e-9;
        }
        return measurer->measure(text_, font_.withSize(size), unbroken).width <= width + 1e-9;
    };
    double full = font_.pointSize();
    if (fits(full)) {
        return font_;
    }
    // A factor of 0 still stops at one point. Example: 17 points with a factor of 0.5 gives 8.5.
    double smallest = std::max(1.0, full * minimumScaleFactor_);
    // When even the smallest size does not fit, or there is no room to shrink, the smallest size
    // (capped at the full size) is used without searching.
    if (smallest >= full || !fits(smallest)) {
        return font_.withSize(std::min(full, smallest));
    }
    // lo always fits and hi does not. Twenty-four halvings of the 8.5 to 17 range leave about 5e-7
    // points, and the end that fits is returned.
    double lo = smallest, hi = full;
    for (int i = 0; i < 24; ++i) {
        double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return font_.withSize(lo);
}

cg::Size Label::textSize() const {
    double width = bounds().size.width;
    cg::Size s =
        gfx::TextMeasurer::current()->measure(text_, fontForDrawing(), layoutOptions(width));
    // The width is capped at the bounds width when that width is positive; the height is not
    // capped.
    return {std::min(s.width, width > 0 ? width : s.width), s.height};
}

cg::Size Label::intrinsicContentSize() const {
    // A label of several lines wraps in its present width, one line never wraps.
    double width = numberOfLines_ == 1 ? 0 : bounds().size.width;
    auto options = layoutOptions(width);
    return gfx::TextMeasurer::current()->measure(text_, font_, options);
}

cg::Size Label::sizeThatFits(cg::Size size) const {
    // The proposed width is ignored for a single line, matching intrinsicContentSize.
    double width = numberOfLines_ == 1 ? 0 : size.width;
    return gfx::TextMeasurer::current()->measure(text_, font_, layoutOptions(width));
}

void Label::draw(gfx::GraphicsContext& context, const cg::Rect&) {
    if (text_.empty()) {
        return;
    }
    cg::Rect b = bounds();
    gfx::TextStyle style;
    style.font = fontForDrawing();
    style.color = textColor_;
    style.alignment = alignment_;
    style.lineBreakMode = lineBreakMode_;
    style.maxLines = numberOfLines_;
    cg::Size size = textSize();
    // Example: a bounds height of 40 and a text height of 24 put the text 8 points below the top.
    // A taller text gets a negative offset and spills over both edges equally.
    double top = b.origin.y + (b.size.height - size.height) / 2;
    context.drawText(text_, {b.origin.x, top, b.size.width, size.height}, style);
}

}  // namespace ui
