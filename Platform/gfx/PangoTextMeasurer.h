#pragma once

#include "Platform/gfx/TextMeasurer.h"

namespace gfx {

// Measures with Pango and the installed fonts (DejaVu), without any display. Metrics
// are unhinted, so they do not depend on the scale a text is later drawn at. Each
// thread measures with its own Pango context.
class PangoTextMeasurer : public TextMeasurer {
  public:
    cg::Size measure(std::string_view text, const Font& font,
                     const TextLayoutOptions& options = {}) const override;
    double lineHeight(const Font& font) const override;
};

}  // namespace gfx
