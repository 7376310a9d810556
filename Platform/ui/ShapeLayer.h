#pragma once

#include <optional>

#include "Platform/cg/Path.h"
#include "Platform/gfx/GraphicsTypes.h"
#include "Platform/ui/Layer.h"

namespace ui {

// A layer that draws a path (move, line, quadratic and cubic curves, close) in its own
// coordinates: filled, then stroked. Fill opaque black and no stroke by default, as on
// the platform; no value switches either off.
class ShapeLayer : public Layer {
  public:
    static std::shared_ptr<ShapeLayer> create() { return std::make_shared<ShapeLayer>(); }

    const cg::Path& path() const { return path_; }
    void setPath(cg::Path path) { path_ = std::move(path); }
    const std::optional<cg::Color>& fillColor() const { return fillColor_; }
    void setFillColor(const std::optional<cg::Color>& colour) { fillColor_ = colour; }
    const std::optional<cg::Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const std::optional<cg::Color>& colour) { strokeColor_ = colour; }
    double lineWidth() const { return lineWidth_; }
    // Negative or non-finite widths count as 0 (no stroke).
    void setLineWidth(double width) { lineWidth_ = nonNegative(width); }
    gfx::LineCap lineCap() const { return lineCap_; }
    void setLineCap(gfx::LineCap cap) { lineCap_ = cap; }
    gfx::LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(gfx::LineJoin join) { lineJoin_ = join; }
    gfx::FillRule fillRule() const { return fillRule_; }
    void setFillRule(gfx::FillRule rule) { fillRule_ = rule; }

    void drawInContext(gfx::GraphicsContext& context) override;

  private:
    cg::Path path_;
    std::optional<cg::Color> fillColor_ = cg::Color::black();
    std::optional<cg::Color> strokeColor_;
    double lineWidth_ = 1.0;
    gfx::LineCap lineCap_ = gfx::LineCap::Butt;
    gfx::LineJoin lineJoin_ = gfx::LineJoin::Miter;
    gfx::FillRule fillRule_ = gfx::FillRule::Winding;
};

}  // namespace ui
