#pragma once

#include "Platform/gfx/GraphicsContext.h"
#include "Platform/ui/Layer.h"

namespace ui {

// Draws a layer tree through Cairo, in this order per layer: shadow, background (with
// the corner radius), contents image (placed by its gravity), the layer's own drawing
// (a view's draw, a shape, a text), the sublayers, then the border on top; clipped to
// the rounded bounds when the layer masks to bounds, through its mask layer when it has
// one, and faded by its opacity as a whole. Hidden layers and layers without opacity are
// skipped with everything inside them. For the layer of a view it takes the values shown
// at this moment (running animations), and lets the view fill its layer first
// (View::displayLayer).
class LayerRenderer {
  public:
    // Draws `layer` in its superlayer's coordinates (position, transform) into `context`.
    static void render(Layer& layer, gfx::GraphicsContext& context);
    // Draws `layer` in its own bounds coordinates, as the root of a snapshot.
    static void renderAsRoot(Layer& layer, gfx::GraphicsContext& context);

    // Where an image of `size` goes in `bounds` under `gravity` (y pointing down: Top is
    // the top edge).
    static cg::Rect placeContents(ContentsGravity gravity, cg::Size size, const cg::Rect& bounds);

    // Draws the layer's own content (a view's draw) and clears its pending redraw.
    static void drawOwnContent(Layer& layer, gfx::GraphicsContext& context);
};

}  // namespace ui
