#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Font.h"
#include "Platform/gfx/TextLayoutOptions.h"

namespace gfx {

// Builds Pango layouts the same way for measuring and for drawing, so a text drawn in
// the size it was measured at breaks into the same lines. Internal to the platform
// library (includes Pango).
class PangoLayoutBuilder {
  public:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    using ContextPtr = std::unique_ptr<PangoContext, Unref>;
    using LayoutPtr = std::unique_ptr<PangoLayout, Unref>;

    // Metrics independent of the device: no hinted metrics, unrounded glyph positions.
    static void configure(PangoContext* context);
    // A context for measuring only, bound to this thread's font map.
    static ContextPtr createMeasuringContext();

    // `maxHeight` bounds the lines a truncating mode may show when no line count is
    // given; infinity for none.
    static LayoutPtr createLayout(PangoContext* context, std::string_view text, const Font& font,
                                  const TextLayoutOptions& options, TextAlignment alignment,
                                  double maxHeight);

    // How many of the layout's lines are shown: all of them within `maxLines` (if set),
    // and of those the ones whose bottom lies within `maxHeight`, but at least one.
    static int shownLineCount(PangoLayout* layout, const TextLayoutOptions& options,
                              double maxHeight);
    // Width of the widest and bottom of the last of the first `lineCount` lines.
    static cg::Size sizeOfLines(PangoLayout* layout, int lineCount);

    static std::string validUtf8(std::string_view text);
};

}  // namespace gfx
