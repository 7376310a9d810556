/*
 * Measures text with layouts from PangoLayoutBuilder on a per-thread measuring context, with no
 * height bound, so a truncating mode without a line limit shows every line.
 */
#include "Platform/gfx/PangoTextMeasurer.h"

#include <algorithm>
#include <cmath>

#include "Platform/gfx/PangoLayoutBuilder.h"

namespace gfx {

namespace {

// Pango objects are not shared between threads; each thread keeps its own context.
PangoContext* threadContext() {
    // Created on a thread's first measurement and released when that thread ends.
    thread_local PangoLayoutBuilder::ContextPtr context =
        PangoLayoutBuilder::createMeasuringContext();
    return context.get();
}

}  // namespace

cg::Size PangoTextMeasurer::measure(std::string_view text, const Font& font,
                                    const TextLayoutOptions& options) const {
    if (text.empty() || font.pointSize() <= 0) {
        return {};
    }
    auto layout = PangoLayoutBuilder::createLayout(threadContext(), text, font, options,
                                                   TextAlignment::Left, INFINITY);
    int lines = PangoLayoutBuilder::shownLineCount(layout.get(), options, INFINITY);
    cg::Size size = PangoLayoutBuilder::sizeOfLines(layout.get(), lines);
    // The reported width never exceeds the width limit.
    if (options.limitsWidth()) {
        size.width = std::min(size.width, options.maxWidth);
    }
    return size;
}

double PangoTextMeasurer::lineHeight(const Font& font) const {
    if (font.pointSize() <= 0) {
        return 0;
    }
    // One line holding a single glyph with default options; the bottom of that line is the line
    // height.
    auto layout = PangoLayoutBuilder::createLayout(threadContext(), "X", font, {},
                                                   TextAlignment::Left, INFINITY);
    return PangoLayoutBuilder::sizeOfLines(layout.get(), 1).height;
}

}  // namespace gfx
