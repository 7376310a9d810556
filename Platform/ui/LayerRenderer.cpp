/*
 * Draws a layer tree with cairo. render places each layer by its shown position, transform and
 * bounds middle, then hands it to drawLayer. drawLayer nests groups for opacity, mask and shadow
 * around drawBody. drawBody fills the background, optionally clips, draws the contents and the
 * layer's own drawing, renders each sublayer through render again, and strokes the border on top.
 * Before any values are read, prepare lets a view update its layer, and shownValues uses the
 * view's presentation values in place of the model. renderAsRoot draws the same way but in the
 * context's present space.
 */
#include "Platform/ui/LayerRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/ui/View.h"

namespace ui {

namespace {

// What is shown of a layer right now: the view's presentation values for a view's layer.
struct Shown {
    cg::Point position;
    cg::Rect bounds;
    cg::AffineTransform transform;
    double opacity;
    std::optional<cg::Color> background;
    // This is always the layer's own flag, even for a view's layer.
    bool hidden;
};

Shown shownValues(const Layer& layer) {
    if (auto view = layer.owningView()) {
        // For a view's layer, geometry, alpha and background come from the view's presentation
        // values rather than from the values stored on the layer.
        return {view->presentationCenter(),          view->presentationBounds(),
                view->presentationTransform(),       view->presentationAlpha(),
                view->presentationBackgroundColor(), layer.isHidden()};
    }
    return {layer.position(), layer.bounds(),          layer.affineTransform(),
            layer.opacity(),  layer.backgroundColor(), layer.isHidden()};
}

cg::Path outline(const cg::Rect& rect, double radius) {
    cg::Path path;
    if (radius > 0) {
        path.addRoundedRect(rect, radius);
    } else {
        path.addRect(rect);
    }
    return path;
}

void drawBody(Layer& layer, const Shown& shown, gfx::GraphicsContext& context);

// Draws `body` (in the layer's own coordinates) with the layer's shadow under it.
template <class Body>
void withShadow(const Layer& layer, gfx::GraphicsContext& context, Body body) {
    cairo_t* cr = context.cairo();
    // The body is drawn into a group once and is then used both as the shadow's alpha mask and as
    // the final image.
    cairo_push_group(cr);
    body();
    cairo_pattern_t* content = cairo_pop_group(cr);

    cg::Color colour = *layer.shadowColor();
    double alpha = colour.alpha * layer.shadowOpacity();
    cg::Size offset = layer.shadowOffset();
    double radius = layer.shadowRadius();
    // A soft edge from a small grid of shifted copies added together: together they
    // reach the full shadow alpha inside and fade over about the radius at the edge.
    int steps = radius > 0 ? std::clamp(static_cast<int>(std::ceil(radius)), 1, 2) : 0;
    int samples = (2 * steps + 1) * (2 * steps + 1);
    cairo_push_group(cr);
    // ADD sums the copies, so overlapping samples build up to the full alpha instead of being
    // composited over each other.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha / samples);
    for (int i = -steps; i <= steps; ++i) {
        for (int j = -steps; j <= steps; ++j) {
            double dx = steps ? radius * i / steps : 0;
            double dy = steps ? radius * j / steps : 0;
            cairo_save(cr);
            cairo_translate(cr, offset.width + dx, offset.height + dy);
            cairo_mask(cr, content);
            cairo_restore(cr);
        }
    }
    cairo_pop_group_to_source(cr);
    // The shadow is painted first and the body over it, so the shadow shows only where the body
    // leaves it uncovered.
    cairo_paint(cr);
    cairo_set_source(cr, content);
    cairo_paint(cr);
    // The pattern returned by cairo_pop_group holds a reference that must be released here.
    cairo_pattern_destroy(content);
}

void drawContents(const Layer& layer, const cg::Rect& bounds, gfx::GraphicsContext& context) {
    const auto& image = layer.contents();
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0) {
        return;
    }
    cg::Rect target = LayerRenderer::placeContents(layer.contentsGravity(), image->size(), bounds);
    if (image->renderingMode() == gfx::RenderingMode::AlwaysTemplate) {
        // Layer contents show the picture itself; tinting is the image view's business.
        context.drawImage(*image->withRenderingMode(gfx::RenderingMode::AlwaysOriginal), target);
    } else {
        context.drawImage(*image, target);
    }
}

void drawBody(Layer& layer, const Shown& shown, gfx::GraphicsContext& context) {
    const cg::Rect& bounds = shown.bounds;
    // Example: bounds of 100 by 40 with a corner radius of 30 give a radius of 20, half the
    // shorter side.
    double radius = std::min(layer.cornerRadius(), std::min(bounds.width(), bounds.height()) / 2);
    cg::Path shape = outline(bounds, radius);
    // A fully transparent background skips the fill.
    if (shown.background && shown.background->alpha > 0) {
        context.setFillColor(*shown.background);
        context.fillPath(shape);
    }
    // This saved state holds the clip and is restored only after the border. Contents, sublayers
    // and border are therefore all clipped, and the clip does not carry over to later siblings.
    context.saveState();
    if (layer.masksToBounds()) {
        context.clipToPath(shape);
    }
    drawContents(layer, bounds, context);
    // The layer's own drawing may change the context state; the inner save keeps those changes
    // from reaching the sublayers and the border.
    context.saveState();
    LayerRenderer::drawOwnContent(layer, context);
    context.restoreState();
    auto sublayers = layer.sublayers();  // drawing code may change the tree
    for (const auto& sub : sublayers) {
        LayerRenderer::render(*sub, context);
    }
    if (layer.borderWidth() > 0 && layer.borderColor() && layer.borderColor()->alpha > 0) {
        double w = layer.borderWidth();
        // The outline is inset by half the width so the stroke lies inside the bounds. Example: a
        // width of 4 insets by 2, and a radius of 20 becomes 18, following the outer curve.
        cg::Rect inner = bounds.insetBy(w / 2, w / 2);
        context.setStrokeColor(*layer.borderColor());
        context.setLineWidth(w);
        context.strokePath(outline(inner, std::max(0.0, radius - w / 2)));
    }
    context.restoreState();
}

void drawLayer(Layer& layer, const Shown& shown, gfx::GraphicsContext& context) {
    cairo_t* cr = context.cairo();
    bool fades = shown.opacity < 1.0;
    bool masked = layer.mask() != nullptr;
    bool shadowed =
        layer.shadowOpacity() > 0 && layer.shadowColor() && layer.shadowColor()->alpha > 0;
    // Groups are pushed with opacity outermost, then the mask, and popped in reverse. The mask
    // therefore cuts the body and shadow, and opacity fades the masked result as one.
    if (fades) {
        cairo_push_group(cr);
    }
    if (masked) {
        cairo_push_group(cr);
    }
    if (shadowed) {
        withShadow(layer, context, [&] { drawBody(layer, shown, context); });
    } else {
        drawBody(layer, shown, context);
    }
    if (masked) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_push_group(cr);
        // The mask goes through render, so its own position and transform place it in this layer's
        // coordinates, and its alpha cuts the content.
        LayerRenderer::render(*layer.mask(), context);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(content);
    }
    if (fades) {
        cairo_pop_group_to_source(cr);
        // Painting the group with alpha fades overlapping sublayers as one image, not each one
        // separately.
        cairo_paint_with_alpha(cr, shown.opacity);
    }
}

bool isVisible(const Shown& shown) {
    // Hidden or zero-opacity layers return before drawing, so their sublayers are skipped too.
    return !shown.hidden && shown.opacity > 0;
}

void prepare(Layer& layer) {
    if (auto view = layer.owningView()) {
        // This runs before shownValues, so anything the view changes on the layer here is what
        // gets read.
        view->displayLayer(layer);
    }
}

}  // namespace

cg::Rect LayerRenderer::placeContents(ContentsGravity gravity, cg::Size size,
                                      const cg::Rect& bounds) {
    double bw = bounds.size.width, bh = bounds.size.height;
    double x = bounds.origin.x, y = bounds.origin.y;
    switch (gravity) {
        case ContentsGravity::Resize:
            return bounds;
        case ContentsGravity::ResizeAspect:
        case ContentsGravity::ResizeAspectFill: {
            // A zero or negative image dimension would break the scale division, so the aspect
            // modes fall back to stretching.
            if (size.width <= 0 || size.height <= 0) {
                return bounds;
            }
            double sx = bw / size.width, sy = bh / size.height;
            // Example: bounds 100 by 50 and image 40 by 10 give sx 2.5 and sy 5. Aspect fit uses
            // 2.5 for 100 by 25 at y 12.5, and aspect fill uses 5 for 200 by 50 at x -50.
            double s =
                gravity == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
            double w = size.width * s, h = size.height * s;
            return {x + (bw - w) / 2, y + (bh - h) / 2, w, h};
        }
        default:
            break;
    }
    // The remaining gravities keep the image unscaled, so it may overflow or fall short of the
    // bounds, and positions can be negative.
    double w = size.width, h = size.height;
    double left = x, centreX = x + (bw - w) / 2, right = x + bw - w;
    double top = y, centreY = y + (bh - h) / 2, bottom = y + bh - h;
    switch (gravity) {
        case ContentsGravity::Top:
            return {centreX, top, w, h};
        case ContentsGravity::Bottom:
            return {centreX, bottom, w, h};
        case ContentsGravity::Left:
            return {left, centreY, w, h};
        case ContentsGravity::Right:
            return {right, centreY, w, h};
        case ContentsGravity::TopLeft:
            return {left, top, w, h};
        case ContentsGravity::TopRight:
            return {right, top, w, h};
        case ContentsGravity::BottomLeft:
            return {left, bottom, w, h};
        case ContentsGravity::BottomRight:
            return {right, bottom, w, h};
        default:
            // Center, and any value not listed, centres on both axes.
            return {centreX, centreY, w, h};
    }
}

void LayerRenderer::drawOwnContent(Layer& layer, gfx::GraphicsContext& context) {
    layer.drawInContext(context);
    // The flag is cleared after the layer has drawn itself.
    layer.needsDisplay_ = false;
}

void LayerRenderer::render(Layer& layer, gfx::GraphicsContext& context) {
    prepare(layer);
    Shown shown = shownValues(layer);
    if (!isVisible(shown)) {
        return;
    }
    const cg::Rect& b = shown.bounds;
    context.saveState();
    // Local point p lands at position + transform(p - middle of the bounds).
    context.translateBy(shown.position.x, shown.position.y);
    context.concat(shown.transform);
    context.translateBy(-(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2));
    drawLayer(layer, shown, context);
    context.restoreState();
}

void LayerRenderer::renderAsRoot(Layer& layer, gfx::GraphicsContext& context) {
    prepare(layer);
    Shown shown = shownValues(layer);
    if (!isVisible(shown)) {
        return;
    }
    context.saveState();
    // No position, transform or bounds-middle translation is applied: the root draws in its bounds
    // coordinates as the context already stands.
    drawLayer(layer, shown, context);
    context.restoreState();
}

}  // namespace ui
