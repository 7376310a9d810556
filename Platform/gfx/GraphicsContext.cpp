/*
 * Implements the drawing context on top of a Cairo context. The Cairo context is either borrowed
 * with a reference or, for null, made on a zero-sized image surface. Colours, alpha, blend mode,
 * line width, transform and mask clip live in DrawState. saveState and restoreState stack
 * DrawState in step with cairo_save and cairo_restore, while cap, join, dash, miter limit and
 * rectangle or path clips exist only in Cairo's own state. Every drawing call goes through
 * Impl::perform, which skips the call on a Cairo error or a degenerate transform and routes it
 * through a group under a mask clip. The destructor unwinds every save, so a borrowed context is
 * left as it was found.
 */
#include "Platform/gfx/GraphicsContext.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <optional>

#include "Platform/gfx/CairoImageBridge.h"
#include "Platform/gfx/PangoLayoutBuilder.h"

namespace gfx {

namespace {

// Far enough out to never cut a glyph, near enough for Cairo's fixed-point numbers.
constexpr double kOpenClipExtent = 1e5;

bool isFinitePoint(cg::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool isFiniteRect(const cg::Rect& r) {
    return isFinitePoint(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// A single non-finite point in any element rejects the whole path. Fill and stroke then draw
// nothing, and clipToPath clips to an empty area.
bool isFinitePath(const cg::Path& path) {
    for (const auto& element : path.elements()) {
        for (const auto& point : element.points) {
            if (!isFinitePoint(point)) {
                return false;
            }
        }
    }
    return true;
}

// PlusLighter maps to Cairo's ADD, the other modes to their namesakes.
cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::Normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::ColorDodge:
            return CAIRO_OPERATOR_COLOR_DODGE;
        case BlendMode::ColorBurn:
            return CAIRO_OPERATOR_COLOR_BURN;
        case BlendMode::SoftLight:
            return CAIRO_OPERATOR_SOFT_LIGHT;
        case BlendMode::HardLight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::Difference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::Exclusion:
            return CAIRO_OPERATOR_EXCLUSION;
        case BlendMode::Hue:
            return CAIRO_OPERATOR_HSL_HUE;
        case BlendMode::Saturation:
            return CAIRO_OPERATOR_HSL_SATURATION;
        case BlendMode::Color:
            return CAIRO_OPERATOR_HSL_COLOR;
        case BlendMode::Luminosity:
            return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case BlendMode::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::SourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::SourceOut:
            return CAIRO_OPERATOR_OUT;
        case BlendMode::SourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::DestinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case BlendMode::DestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::DestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::DestinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case BlendMode::Xor:
            return CAIRO_OPERATOR_XOR;
        case BlendMode::PlusLighter:
            return CAIRO_OPERATOR_ADD;
    }
    // Reached only for values outside the enum's cases.
    return CAIRO_OPERATOR_OVER;
}

// Cairo lets these operators act on the whole clip, clearing what lies outside the
// shape; the platform keeps every blend mode inside the shape, so we clip to it first.
bool isUnbounded(cairo_operator_t op) {
    return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
           op == CAIRO_OPERATOR_DEST_ATOP;
}

// Any cap other than Round or Square becomes Butt.
cairo_line_cap_t cairoCap(LineCap cap) {
    switch (cap) {
        case LineCap::Round:
            return CAIRO_LINE_CAP_ROUND;
        case LineCap::Square:
            return CAIRO_LINE_CAP_SQUARE;
        default:
            return CAIRO_LINE_CAP_BUTT;
    }
}

// Any join other than Round or Bevel becomes Miter.
cairo_line_join_t cairoJoin(LineJoin join) {
    switch (join) {
        case LineJoin::Round:
            return CAIRO_LINE_JOIN_ROUND;
        case LineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        default:
            return CAIRO_LINE_JOIN_MITER;
    }
}

cairo_fill_rule_t cairoFillRule(FillRule rule) {
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

using SharedSurface = std::shared_ptr<cairo_surface_t>;

// Copied whole onto Impl::saved by saveState. The mask is a shared_ptr, so saved copies share one
// surface rather than duplicating pixels.
struct DrawState {
    cg::Color fill = cg::Color::black();
    cg::Color stroke = cg::Color::black();
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    double lineWidth = 1;
    cg::AffineTransform transform;
    // Set while the transform cannot be used (not invertible): nothing draws.
    bool degenerate = false;
    // The image-mask clip in device pixels (A8), if any.
    SharedSurface mask;
};

}  // namespace

struct GraphicsContext::Impl {
    cairo_t* cr = nullptr;
    // The Cairo matrix found at construction. The user transform is always applied in front of it,
    // so coordinates end in the borrowed context's own space.
    cairo_matrix_t base{};
    DrawState state;
    // Each entry pairs with exactly one cairo_save made by saveState.
    std::vector<DrawState> saved;

    // Cairo's error status sticks, so after any failure every later drawing step is skipped.
    bool canDraw() const { return cairo_status(cr) == CAIRO_STATUS_SUCCESS && !state.degenerate; }

    void applyTransform() {
        // cairo_matrix_multiply(result, a, b) applies a first, then b. User coordinates therefore
        // pass through the state transform, then base. On failure Cairo keeps the last usable
        // matrix.
        cairo_matrix_t user;
        const auto& t = state.transform;
        cairo_matrix_init(&user, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_matrix_t combined;
        cairo_matrix_multiply(&combined, &user, &base);
        cairo_matrix_t check = combined;
        // Cairo would put the whole context into an error state for good; we only stop
        // drawing until a restore brings a usable transform back.
        if (!t.isInvertible() || cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) {
            state.degenerate = true;
            return;
        }
        state.degenerate = false;
        cairo_set_matrix(cr, &combined);
    }

    void setSourceColor(const cg::Color& color, double opacity) const {
        // Colour alpha and context opacity multiply: a colour with alpha 0.5 at context alpha 0.4
        // draws at 0.2.
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * opacity);
    }

    // Runs one drawing step with operator `op`. Under an image-mask clip the step draws
    // into a copy of the target, which then replaces the target where the mask lets it.
    void perform(cairo_operator_t op, const std::function<void()>& draw) {
        if (!canDraw()) {
            return;
        }
        // This outer save undoes the operator, source, clip and matrix changes made below,
        // including those of the group steps.
        cairo_save(cr);
        if (state.mask) {
            // Read before push_group, so it is the surface being drawn onto, which may itself be
            // an enclosing group.
            cairo_surface_t* target = cairo_get_group_target(cr);
            // The group starts as a pixel copy of the target. Operators that read the destination,
            // such as multiply or dest-in, therefore see the real pixels. The identity matrix
            // lines the copy up pixel for pixel.
            cairo_push_group(cr);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, target, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_save(cr);
        cairo_set_operator(cr, op);
        draw();
        cairo_restore(cr);
        if (state.mask) {
            // With SOURCE and a mask, each pixel becomes the group times the mask plus the old
            // target times one minus the mask. Mask 0 keeps the target, mask 1 takes the drawn
            // result, and values between blend the two.
            cairo_pop_group_to_source(cr);
            // Identity because the mask is in device pixels, with its device offset copied from
            // the target.
            cairo_identity_matrix(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_mask_surface(cr, state.mask.get(), 0, 0);
        }
        cairo_restore(cr);
    }

    // The current path filled with the current source.
    void fillCurrentPath(cairo_operator_t op) {
        if (isUnbounded(op)) {
            // Clipping to the shape and then painting keeps the unbounded operator inside the
            // shape. perform's cairo_restore removes the clip afterwards.
            cairo_clip(cr);
            cairo_paint(cr);
        } else {
            cairo_fill(cr);
        }
    }

    // Unbounded operators are kept to the stroke's bounding box (Cairo cannot clip to
    // the outline of a stroke).
    void strokeCurrentPath(cairo_operator_t op) {
        if (isUnbounded(op)) {
            double x0, y0, x1, y1;
            // Extents account for the current line width, cap and join, so the rectangle covers
            // the whole stroke. The path is copied because building and applying the clip consumes
            // the current path.
            cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
            cairo_path_t* path = cairo_copy_path(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_clip(cr);
            cairo_append_path(cr, path);
            cairo_path_destroy(path);
        }
        cairo_stroke(cr);
    }

    void appendRect(const cg::Rect& rect) {
        cg::Rect r = rect.standardized();
        // Drops any previous path so only this rectangle is drawn or clipped.
        cairo_new_path(cr);
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    }

    void appendPath(const cg::Path& path) {
        cairo_new_path(cr);
        for (const auto& e : path.elements()) {
            switch (e.type) {
                case cg::Path::ElementType::MoveTo:
                    cairo_move_to(cr, e.points[0].x, e.points[0].y);
                    break;
                case cg::Path::ElementType::LineTo:
                    cairo_line_to(cr, e.points[0].x, e.points[0].y);
                    break;
                case cg::Path::ElementType::QuadCurveTo: {
                    // A curve with no current point starts at its first control point, as Cairo
                    // itself does for curve_to.
                    if (!cairo_has_current_point(cr)) {
                        cairo_move_to(cr, e.points[0].x, e.points[0].y);
                    }
                    double x0, y0;
                    cairo_get_current_point(cr, &x0, &y0);
                    // The same curve as a cubic: controls two thirds of the way to the
                    // quadratic control point.
                    cg::Point c = e.points[0], end = e.points[1];
                    // For example, start (0,0), control (3,3) and end (6,0) give cubic controls
                    // (2,2) and (4,2).
                    cairo_curve_to(cr, x0 + 2.0 / 3.0 * (c.x - x0), y0 + 2.0 / 3.0 * (c.y - y0),
                                   end.x + 2.0 / 3.0 * (c.x - end.x),
                                   end.y + 2.0 / 3.0 * (c.y - end.y), end.x, end.y);
                    break;
                }
                case cg::Path::ElementType::CurveTo:
                    if (!cairo_has_current_point(cr)) {
                        cairo_move_to(cr, e.points[0].x, e.points[0].y);
                    }
                    cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                                   e.points[2].x, e.points[2].y);
                    break;
                case cg::Path::ElementType::Close:
                    cairo_close_path(cr);
                    break;
            }
        }
    }

    void fillShape(const std::function<void()>& append, FillRule rule) {
        // The fill rule is set inside perform's inner save, so it returns to winding afterwards.
        // The operator is passed along again so fillCurrentPath can choose between clip-and-paint
        // and a plain fill.
        perform(cairoOperator(state.blend), [&] {
            append();
            cairo_set_fill_rule(cr, cairoFillRule(rule));
            setSourceColor(state.fill, state.alpha);
            fillCurrentPath(cairoOperator(state.blend));
        });
    }

    void strokeShape(const std::function<void()>& append) {
        perform(cairoOperator(state.blend), [&] {
            append();
            // Line width, cap, join, dash and miter limit come from Cairo's state as the setters
            // left it.
            setSourceColor(state.stroke, state.alpha);
            strokeCurrentPath(cairoOperator(state.blend));
        });
    }

    // The image scaled into `rect`; with a colour, the image's alpha is the coverage of
    // that colour instead.
    void paintImage(const Image& image, const cg::Rect& rect, cairo_operator_t op, double opacity,
                    const std::optional<cg::Color>& maskColour) {
        // Images with no pixels and non-finite or empty rectangles return before any surface is
        // created.
        if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || !isFiniteRect(rect) ||
            rect.isEmpty()) {
            return;
        }
        auto surface = CairoImageBridge::createSurface(image);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            return;
        }
        cg::Rect r = rect.standardized();
        perform(op, [&] {
            cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
            cairo_clip(cr);
            cairo_translate(cr, r.origin.x, r.origin.y);
            // Maps the pixel grid onto the rectangle: a 100×50 image in a 200×200 rectangle is
            // scaled by (2, 4).
            cairo_scale(cr, r.size.width / image.pixelWidth(), r.size.height / image.pixelHeight());
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
            // Edge pixels extend to the rectangle's edge instead of fading out.
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
            if (maskColour) {
                setSourceColor(*maskColour, opacity);
                // Only the image's alpha is used, as coverage of the solid colour, so template
                // images take the colour whatever their own pixels are.
                cairo_mask(cr, pattern);
            } else {
                cairo_set_source(cr, pattern);
                // Opacity is applied as the paint's alpha, independent of the fill colour.
                cairo_paint_with_alpha(cr, opacity);
            }
            cairo_pattern_destroy(pattern);
        });
    }

    // A new A8 surface matching the current target pixel for pixel.
    SharedSurface createDeviceMask() const {
        // Only image surfaces report a pixel size. Other targets give null, and the caller falls
        // back to a rectangle clip.
        cairo_surface_t* target = cairo_get_group_target(cr);
        if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
            return nullptr;
        }
        cairo_surface_t* mask =
            cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(target),
                                       cairo_image_surface_get_height(target));
        double dx, dy, sx, sy;
        cairo_surface_get_device_offset(target, &dx, &dy);
        cairo_surface_get_device_scale(target, &sx, &sy);
        // Copying the device offset and scale makes a device coordinate hit the same pixel in the
        // mask as in the target.
        cairo_surface_set_device_offset(mask, dx, dy);
        cairo_surface_set_device_scale(mask, sx, sy);
        return SharedSurface(mask, cairo_surface_destroy);
    }

    void clipToMask(const Image& image, const cg::Rect& rect, MaskMode mode) {
        SharedSurface mask = createDeviceMask();
        if (!mask) {
            // Not an image target: the best we can do is the rectangle.
            cairo_new_path(cr);
            if (isFiniteRect(rect)) {
                appendRect(rect);
            }
            cairo_clip(cr);
            return;
        }
        cairo_t* m = cairo_create(mask.get());
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        // The mask context takes cr's full matrix, with base and user transform, so the rectangle
        // lands where a drawing of it would.
        cairo_set_matrix(m, &matrix);
        // For an unusable rectangle or an image with no pixels, nothing is painted. The new A8
        // surface stays all zero, so everything is clipped out.
        if (isFiniteRect(rect) && !rect.isEmpty() && image.pixelWidth() > 0 &&
            image.pixelHeight() > 0) {
            cg::Rect r = rect.standardized();
            auto source = CairoImageBridge::createMaskSurface(image, mode);
            cairo_rectangle(m, r.origin.x, r.origin.y, r.size.width, r.size.height);
            cairo_clip(m);
            cairo_translate(m, r.origin.x, r.origin.y);
            cairo_scale(m, r.size.width / image.pixelWidth(), r.size.height / image.pixelHeight());
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.get());
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
            cairo_set_source(m, pattern);
            cairo_paint(m);
            cairo_pattern_destroy(pattern);
            // The clip is reset so the combining step below covers the whole mask.
            cairo_reset_clip(m);
        }
        if (state.mask) {
            // Nested mask clips multiply.
            cairo_identity_matrix(m);
            // IN multiplies the new coverage by the outer mask's: 0.5 inside an outer 0.5 gives
            // 0.25.
            cairo_set_operator(m, CAIRO_OPERATOR_IN);
            cairo_set_source_surface(m, state.mask.get(), 0, 0);
            cairo_paint(m);
        }
        cairo_destroy(m);
        // Flushed so the pixels are complete before the surface is used as a mask source.
        cairo_surface_flush(mask.get());
        // Replaces the current mask. Saved states still hold the earlier mask, so restoreState
        // brings it back.
        state.mask = std::move(mask);
    }

    cg::Size drawText(std::string_view text, cg::Point origin, double maxWidth, double maxHeight,
                      const TextStyle& style) {
        // Empty text, a size of zero or less, or a context that cannot draw all give a zero size
        // with nothing drawn.
        if (text.empty() || style.font.pointSize() <= 0 || !canDraw()) {
            return {};
        }
        TextLayoutOptions options{maxWidth, style.maxLines, style.lineBreakMode};
        PangoLayoutBuilder::ContextPtr context(pango_cairo_create_context(cr));
        PangoLayoutBuilder::configure(context.get());
        auto layout = PangoLayoutBuilder::createLayout(context.get(), text, style.font, options,
                                                       style.alignment, maxHeight);
        int lines = PangoLayoutBuilder::shownLineCount(layout.get(), options, maxHeight);
        // The size covers only the lines that will be shown and is what the caller gets back.
        cg::Size size = PangoLayoutBuilder::sizeOfLines(layout.get(), lines);
        cairo_operator_t op = cairoOperator(state.blend);
        perform(op, [&] {
            if (lines < pango_layout_get_line_count(layout.get()) || isUnbounded(op)) {
                // Only the lines shown; the open sides stay far away.
                double open = isUnbounded(op) ? 0 : kOpenClipExtent;
                // The clip's bottom edge sits at origin.y + size.height, hiding later lines; the
                // other edges are pushed out by kOpenClipExtent. For an unbounded operator, open
                // is 0 and the clip is exactly the text box. For example, origin (10, 20) and a
                // height of 40 cut at y = 60.
                cairo_rectangle(cr, origin.x - open, origin.y - open,
                                (options.limitsWidth() ? maxWidth : size.width) + 2 * open,
                                size.height + open);
                cairo_clip(cr);
            }
            cairo_move_to(cr, origin.x, origin.y);
            // A stroke width of zero or a non-finite one draws plain filled text.
            if (style.strokeWidth == 0 || !std::isfinite(style.strokeWidth)) {
                setSourceColor(style.color, state.alpha);
                pango_cairo_show_layout(cr, layout.get());
                return;
            }
            // Turns the glyph outlines into the current path so they can be filled and stroked.
            pango_cairo_layout_path(cr, layout.get());
            // A negative width fills the glyphs and then strokes them; a positive width only
            // strokes.
            if (style.strokeWidth < 0) {
                setSourceColor(style.color, state.alpha);
                cairo_fill_preserve(cr);
            }
            setSourceColor(style.strokeColor.value_or(style.color), state.alpha);
            // The width is a percentage of the point size: -3 at 12 points gives a 0.36-wide line.
            cairo_set_line_width(cr, std::abs(style.strokeWidth) * style.font.pointSize() / 100);
            // Round joins and no dash apply to text outlines whatever the context's settings; the
            // inner save restores those settings afterwards.
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_stroke(cr);
        });
        return size;
    }
};

GraphicsContext::GraphicsContext(struct _cairo* cairo) : impl_(std::make_unique<Impl>()) {
    if (cairo == nullptr) {
        // A context on nothing: every call is safe and draws nowhere.
        cairo_surface_t* nothing = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
        // The context holds its own reference to the surface, so releasing this handle leaves the
        // surface alive.
        impl_->cr = cairo_create(nothing);
        cairo_surface_destroy(nothing);
    } else {
        // Referenced so that the destructor's cairo_destroy balances it without ending the
        // caller's ownership.
        impl_->cr = cairo_reference(cairo);
    }
    cairo_t* cr = impl_->cr;
    // Our changes are undone in the destructor, leaving a borrowed context as it was.
    cairo_save(cr);
    cairo_get_matrix(cr, &impl_->base);
    // These defaults match DrawState's line width of 1 and the fill rule that fills assume.
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_dash(cr, nullptr, 0, 0);
}

GraphicsContext::~GraphicsContext() {
    // Each restoreState pops one cairo_save, leaving only the constructor's save for the final
    // restore.
    while (!impl_->saved.empty()) {
        restoreState();
    }
    cairo_restore(impl_->cr);
    cairo_destroy(impl_->cr);
}

struct _cairo* GraphicsContext::cairo() const {
    return impl_->cr;
}

bool GraphicsContext::canDraw() const {
    return impl_->canDraw();
}

void GraphicsContext::saveState() {
    impl_->saved.push_back(impl_->state);
    cairo_save(impl_->cr);
}

void GraphicsContext::restoreState() {
    // Extra restores are ignored, so the constructor's own cairo_save is never popped early.
    if (impl_->saved.empty()) {
        return;
    }
    // The Cairo restore brings back the matching matrix, and the restored degenerate flag brings
    // back whether drawing was allowed.
    impl_->state = std::move(impl_->saved.back());
    impl_->saved.pop_back();
    cairo_restore(impl_->cr);
}

int GraphicsContext::savedStateCount() const {
    return static_cast<int>(impl_->saved.size());
}

void GraphicsContext::translateBy(double dx, double dy) {
    concat(cg::AffineTransform::makeTranslation(dx, dy));
}

void GraphicsContext::scaleBy(double sx, double sy) {
    concat(cg::AffineTransform::makeScale(sx, sy));
}

void GraphicsContext::rotateBy(double radians) {
    concat(cg::AffineTransform::makeRotation(radians));
}

void GraphicsContext::concat(const cg::AffineTransform& transform) {
    // The new step acts on user coordinates first, as with the platform's contexts.
    impl_->state.transform = transform.concat(impl_->state.transform);
    impl_->applyTransform();
}

cg::AffineTransform GraphicsContext::transform() const {
    return impl_->state.transform;
}

void GraphicsContext::setFillColor(const cg::Color& color) {
    impl_->state.fill = color;
}
cg::Color GraphicsContext::fillColor() const {
    return impl_->state.fill;
}
void GraphicsContext::setStrokeColor(const cg::Color& color) {
    impl_->state.stroke = color;
}
cg::Color GraphicsContext::strokeColor() const {
    return impl_->state.stroke;
}

void GraphicsContext::setLineWidth(double width) {
    // NaN keeps the previous width. Infinities and negatives become 0, so both +inf and -2 give 0.
    if (std::isnan(width)) {
        return;
    }
    width = std::isfinite(width) ? std::max(0.0, width) : 0.0;
    impl_->state.lineWidth = width;
    cairo_set_line_width(impl_->cr, width);
}

double GraphicsContext::lineWidth() const {
    return impl_->state.lineWidth;
}

void GraphicsContext::setLineCap(LineCap cap) {
    // Cap, join and miter limit are kept only in Cairo's state, which saveState covers through
    // cairo_save.
    cairo_set_line_cap(impl_->cr, cairoCap(cap));
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(impl_->cr, cairoJoin(join));
}

void GraphicsContext::setMiterLimit(double limit) {
    // Non-finite limits are ignored and the previous limit stays.
    if (std::isfinite(limit)) {
        cairo_set_miter_limit(impl_->cr, limit);
    }
}

void GraphicsContext::setLineDash(const std::vector<double>& lengths, double phase) {
    // Cairo fails the whole context on a bad pattern; a bad pattern draws solid instead.
    double total = 0;
    // Once one length is negative or non-finite, usable stays false. For example, {4, -1} and {0,
    // 0} both draw solid, while {4, 2} dashes.
    bool usable = !lengths.empty();
    for (double length : lengths) {
        usable = usable && std::isfinite(length) && length >= 0;
        total += usable ? length : 0;
    }
    if (!usable || total <= 0) {
        cairo_set_dash(impl_->cr, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(impl_->cr, lengths.data(), static_cast<int>(lengths.size()),
                   std::isfinite(phase) ? phase : 0);
}

void GraphicsContext::setAlpha(double alpha) {
    impl_->state.alpha = cg::Color::clamp01(alpha);
}
double GraphicsContext::alpha() const {
    return impl_->state.alpha;
}
void GraphicsContext::setBlendMode(BlendMode mode) {
    impl_->state.blend = mode;
}
BlendMode GraphicsContext::blendMode() const {
    return impl_->state.blend;
}

void GraphicsContext::setShouldAntialias(bool antialias) {
    // Either Cairo's default antialiasing or none.
    cairo_set_antialias(impl_->cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::fillRect(const cg::Rect& rect) {
    if (isFiniteRect(rect)) {
        impl_->fillShape([&] { impl_->appendRect(rect); }, FillRule::Winding);
    }
}

void GraphicsContext::strokeRect(const cg::Rect& rect) {
    if (isFiniteRect(rect)) {
        impl_->strokeShape([&] { impl_->appendRect(rect); });
    }
}

void GraphicsContext::clearRect(const cg::Rect& rect) {
    if (!isFiniteRect(rect)) {
        return;
    }
    // Always uses CLEAR whatever the blend mode. CLEAR is a bounded operator, so a plain fill
    // stays inside the rectangle.
    impl_->perform(CAIRO_OPERATOR_CLEAR, [&] {
        impl_->appendRect(rect);
        cairo_fill(impl_->cr);
    });
}

// Goes through the path route, so the path's finiteness check and the blend handling apply.
void GraphicsContext::fillEllipse(const cg::Rect& rect) {
    if (isFiniteRect(rect)) {
        cg::Path path;
        path.addEllipse(rect);
        fillPath(path);
    }
}

void GraphicsContext::strokeEllipse(const cg::Rect& rect) {
    if (isFiniteRect(rect)) {
        cg::Path path;
        path.addEllipse(rect);
        strokePath(path);
    }
}

void GraphicsContext::fillPath(const cg::Path& path, FillRule rule) {
    if (isFinitePath(path)) {
        impl_->fillShape([&] { impl_->appendPath(path); }, rule);
    }
}

void GraphicsContext::strokePath(const cg::Path& path) {
    if (isFinitePath(path)) {
        impl_->strokeShape([&] { impl_->appendPath(path); });
    }
}

void GraphicsContext::strokeLine(cg::Point from, cg::Point to) {
    // A non-finite endpoint makes strokePath reject the whole line.
    cg::Path path;
    path.moveTo(from);
    path.lineTo(to);
    strokePath(path);
}

void GraphicsContext::drawImage(const Image& image, const cg::Rect& rect) {
    drawImage(image, rect, impl_->state.blend, impl_->state.alpha);
}

void GraphicsContext::drawImage(const Image& image, cg::Point origin) {
    drawImage(image, cg::Rect(origin, image.size()));
}

void GraphicsContext::drawImage(const Image& image, const cg::Rect& rect, BlendMode mode,
                                double alpha) {
    // Template images are drawn as a mask in the current fill colour. The mode and alpha given
    // here apply to this call only.
    std::optional<cg::Color> tint;
    if (image.renderingMode() == RenderingMode::AlwaysTemplate) {
        tint = impl_->state.fill;
    }
    impl_->paintImage(image, rect, cairoOperator(mode), cg::Color::clamp01(alpha), tint);
}

void GraphicsContext::drawImage(const ImagePtr& image, const cg::Rect& rect) {
    if (image) {
        drawImage(*image, rect);
    }
}

void GraphicsContext::drawImageAsMask(const Image& image, const cg::Rect& rect,
                                      const cg::Color& color) {
    // Uses the context's blend mode and alpha, and always treats the image's alpha as coverage of
    // `color`.
    impl_->paintImage(image, rect, cairoOperator(impl_->state.blend), impl_->state.alpha, color);
}

void GraphicsContext::clipToRect(const cg::Rect& rect) {
    // Skipped while degenerate, because Cairo still holds the last usable matrix and the clip
    // would land in the wrong place.
    if (impl_->state.degenerate) {
        return;
    }
    // A non-finite rectangle leaves the path empty, so the clip shuts out all drawing.
    cairo_new_path(impl_->cr);
    if (isFiniteRect(rect)) {
        impl_->appendRect(rect);
    }
    cairo_clip(impl_->cr);
}

void GraphicsContext::clipToPath(const cg::Path& path, FillRule rule) {
    if (impl_->state.degenerate) {
        return;
    }
    cairo_new_path(impl_->cr);
    if (isFinitePath(path)) {
        impl_->appendPath(path);
    }
    // The rule affects only this clip and is reset to winding right after.
    cairo_set_fill_rule(impl_->cr, cairoFillRule(rule));
    cairo_clip(impl_->cr);
    cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
}

void GraphicsContext::clipToMask(const Image& image, const cg::Rect& rect, MaskMode mode) {
    // No mask clip is added while the context cannot draw.
    if (!impl_->canDraw()) {
        return;
    }
    impl_->clipToMask(image, rect, mode);
}

cg::Rect GraphicsContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    // Returns the extents in current user coordinates, so they change with the transform.
    cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

cg::Size GraphicsContext::drawText(std::string_view text, const cg::Rect& rect,
                                   const TextStyle& style) {
    // NaN sizes, or widths or heights of zero or less, return a zero size. Infinite sizes pass
    // through as limits.
    if (!isFinitePoint(rect.origin) || std::isnan(rect.size.width) ||
        std::isnan(rect.size.height) || rect.size.width <= 0 || rect.size.height <= 0) {
        return {};
    }
    return impl_->drawText(text, rect.origin, rect.size.width, rect.size.height, style);
}

cg::Size GraphicsContext::drawText(std::string_view text, cg::Point origin,
                                   const TextStyle& style) {
    if (!isFinitePoint(origin)) {
        return {};
    }
    // The point form passes a width of 0 into the layout options and no height limit.
    return impl_->drawText(text, origin, 0, INFINITY, style);
}

}  // namespace gfx
