#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/cg/AffineTransform.h"
#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/cg/Path.h"
#include "Platform/gfx/GraphicsTypes.h"
#include "Platform/gfx/Image.h"
#include "Platform/gfx/TextStyle.h"

// Cairo's own type names, declared here so this header does not pull cairo.h into every
// file that draws. They are what cairo.h calls cairo_t and cairo_surface_t.
struct _cairo;
struct _cairo_surface;

namespace gfx {

// A 2D drawing context in the platform's manner, drawn through Cairo: user space in
// points with y pointing down and the origin at the top left, a graphics state (fill and
// stroke colour, line style, global alpha, blend mode, transform and clip) that
// saveState()/restoreState() keep on a stack, fills, strokes, images, clips (rectangle,
// path, image mask) and text.
//
// Images (drawn, or used as clip masks) come out upright in unflipped user space: there
// is no need to flip the context first, as one would for a bottom-up drawing interface.
//
// Outside numbers are harmless: a rectangle, path or point that is not finite is ignored
// (a clip to one clips everything out), and after a transform that cannot be inverted
// (a scale by 0, NaN) nothing draws until restoreState() brings a usable one back.
class GraphicsContext {
  public:
    // Draws into an existing Cairo context, which it keeps alive. The context's current
    // matrix is this context's base user space. The view toolkit uses this to hand a
    // window's Cairo context to view drawing code. The destructor undoes every state
    // change made through this object.
    explicit GraphicsContext(struct _cairo* cairo);
    virtual ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The underlying cairo_t, for code that draws with Cairo directly. The fill and stroke
    // colours and the image-mask clip of this context are not Cairo state: Cairo drawing
    // sees the transform and the rectangle/path clips only.
    struct _cairo* cairo() const;

    // -- graphics state
    void saveState();
    // Without a matching saveState() this does nothing.
    void restoreState();
    int savedStateCount() const;

    // Each step acts on user coordinates before the transform already in place.
    void translateBy(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotateBy(double radians);
    void concat(const cg::AffineTransform& transform);
    // From user space to the base space the context started with (points).
    cg::AffineTransform transform() const;

    void setFillColor(const cg::Color& color);
    cg::Color fillColor() const;
    void setStrokeColor(const cg::Color& color);
    cg::Color strokeColor() const;
    // In user-space units; negative widths count as 0, NaN is ignored.
    void setLineWidth(double width);
    double lineWidth() const;
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Dash lengths in user-space units, starting `phase` into the pattern; an empty list
    // draws solid lines.
    void setLineDash(const std::vector<double>& lengths, double phase = 0);
    // Global alpha, multiplied into everything drawn; clamped to [0, 1].
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    void setShouldAntialias(bool antialias);

    // -- drawing, with the current blend mode and alpha
    void fillRect(const cg::Rect& rect);
    void strokeRect(const cg::Rect& rect);
    // Makes the rectangle transparent (black in an opaque image context), whatever the
    // blend mode and alpha.
    void clearRect(const cg::Rect& rect);
    void fillEllipse(const cg::Rect& rect);
    void strokeEllipse(const cg::Rect& rect);
    void fillPath(const cg::Path& path, FillRule rule = FillRule::Winding);
    void strokePath(const cg::Path& path);
    void strokeLine(cg::Point from, cg::Point to);

    // The image scaled into `rect`. An image whose rendering mode is AlwaysTemplate is
    // drawn as a mask in the current fill colour (its alpha is the coverage, its colours
    // are ignored).
    void drawImage(const Image& image, const cg::Rect& rect);
    // At its point size with its top left corner at `origin`.
    void drawImage(const Image& image, cg::Point origin);
    // With this blend mode and alpha instead of the context's own.
    void drawImage(const Image& image, const cg::Rect& rect, BlendMode mode, double alpha);
    // The null image draws nothing.
    void drawImage(const ImagePtr& image, const cg::Rect& rect);
    // The image's alpha as coverage for `color`, whatever its rendering mode.
    void drawImageAsMask(const Image& image, const cg::Rect& rect, const cg::Color& color);

    // -- clipping; each clip narrows the current one until restoreState()
    void clipToRect(const cg::Rect& rect);
    void clipToPath(const cg::Path& path, FillRule rule = FillRule::Winding);
    // Only what the image, scaled into `rect`, lets through is drawn from now on; the
    // area outside `rect` is clipped out. The mask is kept in device pixels.
    void clipToMask(const Image& image, const cg::Rect& rect, MaskMode mode = MaskMode::Alpha);
    // Bounding box of the rectangle and path clips in user space.
    cg::Rect clipBoundingBox() const;

    // -- text (Pango, the same layout rules as PangoTextMeasurer)
    // Lays the text out in the width of `rect` (wrapping as the style says) and draws the
    // lines that fit its height, at least the first, from its top, aligned as the style
    // says. Glyphs are not clipped to the rectangle. Answers the size of what was drawn.
    cg::Size drawText(std::string_view text, const cg::Rect& rect, const TextStyle& style);
    // One block without a width limit ('\n' still breaks lines), top left at `origin`.
    cg::Size drawText(std::string_view text, cg::Point origin, const TextStyle& style);

    // Whether drawing currently has any effect (a usable transform and Cairo context).
    bool canDraw() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
