#pragma once

#include <string>

#include "Platform/gfx/Font.h"
#include "Platform/gfx/TextLayoutOptions.h"
#include "Platform/ui/View.h"

namespace ui {

// A view that shows a text: font (system font of 17 points by default), colour
// (black), alignment, a number of lines (1; 0 for as many as needed) with line
// breaking, and optionally a font that shrinks until the text fits the width. The text
// is centred vertically in the bounds. Sizes come from the current gfx::TextMeasurer,
// so tests can use fixed metrics. Takes no user interaction unless told to.
class Label : public View {
  public:
    static constexpr double kDefaultFontSize = 17.0;

    static std::shared_ptr<Label> create(const cg::Rect& frame = {}) { return make<Label>(frame); }

    void initialise(const cg::Rect& frame) override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const cg::Color& textColor() const { return textColor_; }
    void setTextColor(const cg::Color& colour);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    // Negative counts are taken as 0 (no limit).
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    // The smallest fraction of the font size that shrinking may reach; 0 means no limit
    // beyond one point.
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);

    // The font the text is drawn with in the present bounds: `font`, or a smaller size
    // of it when shrinking to fit is on and the text is too wide.
    gfx::Font fontForDrawing() const;
    // Size of the text as drawn in the present bounds.
    cg::Size textSize() const;

    cg::Size intrinsicContentSize() const override;
    cg::Size sizeThatFits(cg::Size size) const override;
    void draw(gfx::GraphicsContext& context, const cg::Rect& rect) override;

  private:
    gfx::TextLayoutOptions layoutOptions(double width) const;
    void contentChanged();

    std::string text_;
    gfx::Font font_ = gfx::Font::systemFont(kDefaultFontSize);
    cg::Color textColor_ = cg::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    int numberOfLines_ = 1;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
};

}  // namespace ui
