#pragma once

#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/gfx/Font.h"
#include "Platform/gfx/TextLayoutOptions.h"

namespace gfx {

// How a text is drawn: font, colour, alignment and line breaking, and an optional
// outline. The outline follows the platform's text attributes: `strokeWidth` is a
// percentage of the font size; a negative value fills the glyphs and outlines them, a
// positive one only outlines them; 0 means no outline. The outline colour defaults to
// the text colour.
struct TextStyle {
    Font font;
    cg::Color color = cg::Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int maxLines = 0;  // 0: as many as fit
    std::optional<cg::Color> strokeColor;
    double strokeWidth = 0;
};

}  // namespace gfx
