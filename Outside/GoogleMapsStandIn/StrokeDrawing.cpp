/*
 * Draws polyline strokes onto a graphics context: solid ones through the context's own path calls,
 * span-styled ones piece by piece through its cairo handle. Each span covers a fractional run of
 * segments and is cut at segment boundaries into straight pieces, each with its own linear
 * gradient. Hit testing uses the distance to a segment.
 */
#include "Outside/GoogleMapsStandIn/StrokeDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace googlemaps {

namespace {

// Linear interpolation: t = 0 gives a and t = 1 gives b, component by component.
cg::Point pointAlong(cg::Point a, cg::Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

cg::Color colourAlong(cg::Color a, cg::Color b, double t) {
    return cg::Color::rgba(a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
                           a.blue + (b.blue - a.blue) * t, a.alpha + (b.alpha - a.alpha) * t);
}

// One straight piece from `from` to `to`, shaded from colour `a` to colour `b`.
void strokePiece(cairo_t* cr, cg::Point from, cg::Point to, cg::Color a, cg::Color b) {
    // The gradient runs along the piece itself, so its colour follows the piece whatever direction
    // it points.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    cairo_pattern_add_color_stop_rgba(pattern, 0, a.red, a.green, a.blue, a.alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, b.red, b.green, b.blue, b.alpha);
    cairo_set_source(cr, pattern);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
    // cairo_set_source holds its own reference to the pattern, so releasing ours after the stroke
    // is enough.
    cairo_pattern_destroy(pattern);
}

}  // namespace

void StrokeDrawing::strokeSolid(gfx::GraphicsContext& context, const std::vector<cg::Point>& points,
                                double width, cg::Color color) {
    cg::Path path;
    // points.front() needs at least one point; Polyline calls this only with two or more.
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.lineTo(points[i]);
    }
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setLineCap(gfx::LineCap::Round);
    context.strokePath(path);
}

void StrokeDrawing::strokeSpans(gfx::GraphicsContext& context, const std::vector<cg::Point>& points,
                                double width, const std::vector<GMSStyleSpanPtr>& spans) {
    cairo_t* cr = context.cairo();
    // spans.back() below needs at least one span; Polyline calls this only with a nonempty list.
    if (!cr || points.size() < 2) {
        return;
    }
    // Saving and restoring keeps the width, cap and source set here from leaking into later
    // drawing on the context.
    cairo_save(cr);
    cairo_set_line_width(cr, width);
    // Butt ends, so that pieces of clear spans (dashes) leave real gaps.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double segmentCount = static_cast<double>(points.size() - 1);
    double spanStart = 0.0;
    cg::Color rest = spans.back()->style()->toColor();
    for (const auto& span : spans) {
        const double length = span->segments();
        // Zero, negative, NaN or infinite lengths are skipped without moving spanStart.
        if (!(length > 0) || !std::isfinite(length)) {
            continue;
        }
        const double spanEnd = std::min(spanStart + length, segmentCount);
        const auto& style = *span->style();
        // The pieces of each segment this span covers.
        for (double s = std::floor(spanStart); s < spanEnd; s += 1.0) {
            const auto segment = static_cast<std::size_t>(s);
            const double t0 = std::max(spanStart, s) - s;
            const double t1 = std::min(spanEnd, s + 1.0) - s;
            if (t1 <= t0) {
                continue;
            }
            const double f0 = (s + t0 - spanStart) / length;
            const double f1 = (s + t1 - spanStart) / length;
            strokePiece(cr, pointAlong(points[segment], points[segment + 1], t0),
                        pointAlong(points[segment], points[segment + 1], t1),
                        colourAlong(style.fromColor(), style.toColor(), f0),
                        colourAlong(style.fromColor(), style.toColor(), f1));
        }
        spanStart += length;
        // Spans reaching past the last point are never looked at.
        if (spanStart >= segmentCount) {
            break;
        }
    }
    // Whatever the spans left uncovered, starting partway into the segment where they stopped, is
    // stroked in the last span's end colour.
    for (double s = std::floor(spanStart); s < segmentCount; s += 1.0) {
        const auto segment = static_cast<std::size_t>(s);
        const double t0 = std::max(spanStart, s) - s;
        if (t0 < 1.0) {
            strokePiece(cr, pointAlong(points[segment], points[segment + 1], t0),
                        points[segment + 1], rest, rest);
        }
    }
    cairo_restore(cr);
}

double StrokeDrawing::distanceToSegment(cg::Point point, cg::Point a, cg::Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0) {
        // t is where the point projects onto the line through a and b, clamped to the segment; a
        // zero-length segment keeps t at 0. Example: a (0,0), b (10,0), point (15,3) gives t 1.5,
        // clamped to 1, so the distance is hypot(5, 3), about 5.83.
        t = std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    }
    return std::hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy));
}

}  // namespace googlemaps
