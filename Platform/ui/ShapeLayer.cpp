/*
 * Fills the path, then strokes it. The fill is skipped when its colour is absent or fully
 * transparent, and the stroke also when the width is zero. An empty path draws nothing.
 */
#include "Platform/ui/ShapeLayer.h"

namespace ui {

void ShapeLayer::drawInContext(gfx::GraphicsContext& context) {
    if (path_.isEmpty()) {
        return;
    }
    if (fillColor_ && fillColor_->alpha > 0) {
        context.setFillColor(*fillColor_);
        context.fillPath(path_, fillRule_);
    }
    if (strokeColor_ && strokeColor_->alpha > 0 && lineWidth_ > 0) {
        context.setStrokeColor(*strokeColor_);
        context.setLineWidth(lineWidth_);
        context.setLineCap(lineCap_);
        context.setLineJoin(lineJoin_);
        context.strokePath(path_);
    }
}

}  // namespace ui
