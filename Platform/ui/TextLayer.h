#pragma once

#include <string>

#include "Platform/gfx/Font.h"
#include "Platform/gfx/TextLayoutOptions.h"
#include "Platform/ui/Layer.h"

namespace ui {

// A layer that draws a string from its top edge, aligned in its width. The font gives
// family and weight, `fontSize` the size (the platform keeps them apart). Defaults as
// on the platform: 36 points, opaque white, natural alignment, one line cut off at the
// right edge unless wrapped.
class TextLayer : public Layer {
  public:
    static std::shared_ptr<TextLayer> create() { return std::make_shared<TextLayer>(); }

    const std::string& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font; }
    double fontSize() const { return fontSize_; }
    // Sizes that are not finite or below zero are ignored.
    void setFontSize(double size);
    const cg::Color& foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const cg::Color& colour) { foregroundColor_ = colour; }
    gfx::TextAlignment alignmentMode() const { return alignment_; }
    void setAlignmentMode(gfx::TextAlignment alignment) { alignment_ = alignment; }
    bool isWrapped() const { return wrapped_; }
    void setWrapped(bool wrapped) { wrapped_ = wrapped; }

    // The font actually drawn: the family and weight of `font` at `fontSize`.
    gfx::Font effectiveFont() const { return font_.withSize(fontSize_); }

    void drawInContext(gfx::GraphicsContext& context) override;

  private:
    std::string string_;
    gfx::Font font_;
    double fontSize_ = 36.0;
    cg::Color foregroundColor_ = cg::Color::white();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    bool wrapped_ = false;
};

}  // namespace ui
