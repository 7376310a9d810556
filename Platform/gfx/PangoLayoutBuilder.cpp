/*
 * Builds a PangoLayout from a text, a Font and TextLayoutOptions, then reads back how many of its
 * lines are shown and how large they are. configure sets unhinted, unrounded metrics on a context.
 * createLayout sets text, font and alignment, and adds wrapping only when a width is limited, plus
 * ellipsizing with a line or height bound for truncating modes. shownLineCount and sizeOfLines
 * then walk the built layout with a Pango line iterator.
 */
#include "Platform/gfx/PangoLayoutBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gfx {

namespace {

int pangoUnits(double value) {
    double scaled = value * PANGO_SCALE;
    return scaled >= INT_MAX ? INT_MAX : static_cast<int>(std::lround(scaled));
}

// Only the three truncating modes get an ellipsis; WordWrap, CharWrap and Clip map to none.
PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return PANGO_ALIGN_CENTER;
        case TextAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

}  // namespace

void PangoLayoutBuilder::configure(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Glyph positions stay fractional, so widths do not snap to whole device units.
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoLayoutBuilder::ContextPtr PangoLayoutBuilder::createMeasuringContext() {
    ContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    configure(context.get());
    return context;
}

std::string PangoLayoutBuilder::validUtf8(std::string_view text) {
    // Pango refuses invalid UTF-8 with a warning; replacement characters keep the rest.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    // g_utf8_make_valid returns a newly allocated GLib string, which is copied here and then
    // released with g_free.
    std::string result(valid);
    g_free(valid);
    return result;
}

PangoLayoutBuilder::LayoutPtr PangoLayoutBuilder::createLayout(
    PangoContext* context, std::string_view text, const Font& font,
    const TextLayoutOptions& options, TextAlignment alignment, double maxHeight) {
    LayoutPtr layout(pango_layout_new(context));
    std::string valid = validUtf8(text);
    pango_layout_set_text(layout.get(), valid.c_str(), static_cast<int>(valid.size()));

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.familyName().c_str());
    pango_font_description_set_weight(description,
                                      font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute: sizes are in user-space units (our points), whatever the resolution.
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);

    pango_layout_set_alignment(layout.get(), pangoAlignment(alignment));
    // Without a width limit, neither wrapping nor ellipsizing is set, so lines break only where
    // the text itself breaks them.
    if (options.limitsWidth()) {
        pango_layout_set_width(layout.get(), pangoUnits(options.maxWidth));
        // CharWrap breaks anywhere. Every other mode breaks at words and falls back to characters
        // inside a word wider than the width.
        pango_layout_set_wrap(layout.get(), options.lineBreakMode == LineBreakMode::CharWrap
                                                ? PANGO_WRAP_CHAR
                                                : PANGO_WRAP_WORD_CHAR);
        if (options.truncates()) {
            pango_layout_set_ellipsize(layout.get(), ellipsizeMode(options.lineBreakMode));
            // Negative heights count lines; positive ones are a height in Pango units.
            int height = options.limitsLines()                       ? -options.maxLines
                         : std::isfinite(maxHeight) && maxHeight > 0 ? pangoUnits(maxHeight)
                                                                     : INT_MAX;
            // maxLines 2 gives -2: at most two lines, with the ellipsis on the second. With no
            // line limit, maxHeight 40 gives 40960. With neither, INT_MAX leaves the lines in
            // effect unbounded.
            pango_layout_set_height(layout.get(), height);
        }
    }
    return layout;
}

int PangoLayoutBuilder::shownLineCount(PangoLayout* layout, const TextLayoutOptions& options,
                                       double maxHeight) {
    int count = pango_layout_get_line_count(layout);
    if (options.limitsLines()) {
        count = std::min(count, options.maxLines);
    }
    // With no height bound, the line limit alone decides and no iteration is needed.
    if (!std::isfinite(maxHeight)) {
        return count;
    }
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int fitting = 0;
    // Counts lines from the top until the line limit is reached or a line's bottom passes
    // maxHeight plus half a point. For example, maxHeight 30 with bottoms at 15, 30 and 45 gives
    // 2.
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        // Half a point of slack: a text measured and drawn in its own size must fit.
        if (fitting >= count || bottom > pangoUnits(maxHeight + 0.5)) {
            break;
        }
        ++fitting;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // Even when the first line is taller than maxHeight, one line is reported.
    return std::max(1, std::min(fitting, count));
}

cg::Size PangoLayoutBuilder::sizeOfLines(PangoLayout* layout, int lineCount) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int widest = 0, bottom = 0;
    // Tracks the widest logical width and the bottom of the last line visited. The loop stops
    // early if the layout has fewer lines, and a count of 0 yields 0 x 0.
    for (int index = 0; index < lineCount; ++index) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int top = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        widest = std::max(widest, logical.width);
        if (!pango_layout_iter_next_line(iter)) {
            break;
        }
    }
    pango_layout_iter_free(iter);
    return {static_cast<double>(widest) / PANGO_SCALE, static_cast<double>(bottom) / PANGO_SCALE};
}

}  // namespace gfx
