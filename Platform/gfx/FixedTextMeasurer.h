#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/gfx/TextMeasurer.h"

namespace gfx {

// Metrics that do not depend on fonts installed: every character (UTF-8 code point) is
// `characterWidth` wide and every line `lineHeight` high, plus, for measurers made with
// `proportional`, an amount per point of font size. Wrapping follows the same rules as
// the Pango measurer: at blanks for the word modes (a word longer than the width is
// broken between characters), at any character for CharWrap.
class FixedTextMeasurer : public TextMeasurer {
  public:
    explicit FixedTextMeasurer(double characterWidth = 10.0, double lineHeight = 20.0);
    // Widths and heights that grow with the font size: a 10-point font with (0.6, 1.2)
    // gives characters 6 wide and lines 12 high.
    static std::shared_ptr<FixedTextMeasurer> proportional(double characterWidthPerPoint,
                                                           double lineHeightPerPoint);

    cg::Size measure(std::string_view text, const Font& font,
                     const TextLayoutOptions& options = {}) const override;
    double lineHeight(const Font& font) const override;
    double characterWidth(const Font& font) const;

    // The lines a text is broken into (exposed for tests of the wrapping itself); the
    // blanks at which a line was broken are dropped.
    std::vector<std::u32string> lines(std::string_view text, const Font& font,
                                      const TextLayoutOptions& options = {}) const;

  private:
    double characterWidth_;
    double lineHeight_;
    double characterWidthPerPoint_ = 0;
    double lineHeightPerPoint_ = 0;
};

}  // namespace gfx
