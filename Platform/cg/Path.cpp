/*
 * Records a vector path as a list of elements, each holding up to three points, and answers
 * queries over that list. The segment builders append one element each and move current_ along,
 * with close() returning it to the start of the subpath. The shape helpers standardize their
 * rectangle and then emit one closed subpath through those builders. boundingBox() and flattened()
 * only read the elements, and flattened() tracks the pen position on its own as it walks them.
 */
#include "Platform/cg/Path.h"

#include <algorithm>
#include <cmath>

namespace cg {

void Path::moveTo(Point p) {
    // Unused point slots stay default-constructed; only points[0] is meaningful for MoveTo.
    elements_.push_back({ElementType::MoveTo, {p, {}, {}}});
    // Remembering the subpath start lets close() put the pen back there.
    current_ = subpathStart_ = p;
}

void Path::lineTo(Point p) {
    elements_.push_back({ElementType::LineTo, {p, {}, {}}});
    current_ = p;
}

void Path::quadCurveTo(Point control, Point end) {
    elements_.push_back({ElementType::QuadCurveTo, {control, end, {}}});
    current_ = end;
}

void Path::curveTo(Point control1, Point control2, Point end) {
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
    current_ = end;
}

void Path::close() {
    // Close stores no point, so readers such as flattened() only end the polygon and never append
    // the start point again.
    elements_.push_back({ElementType::Close, {}});
    current_ = subpathStart_;
}

void Path::addRect(const Rect& r) {
    // The corners below follow a fixed order: minX/minY, maxX/minY, maxX/maxY, minX/maxY.
    Rect s = r.standardized();
    moveTo({s.minX(), s.minY()});
    lineTo({s.maxX(), s.minY()});
    lineTo({s.maxX(), s.maxY()});
    lineTo({s.minX(), s.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& r, double cornerRadius) {
    Rect s = r.standardized();
    // NaN or infinite radii become 0, and the radius is capped at half the shorter side so
    // opposite corners can at most meet. For example, a 100×40 rect with radius 30 gets 20, and a
    // radius of -5 gets 0 and falls back to a plain rectangle.
    double radius = std::clamp(std::isfinite(cornerRadius) ? cornerRadius : 0.0, 0.0,
                               std::min(s.width(), s.height()) / 2);
    if (radius <= 0) {
        addRect(s);
        return;
    }
    // Quarter circles as cubic curves (control distance 0.5523 of the radius).
    const double k = 0.5522847498 * radius;
    double x0 = s.minX(), y0 = s.minY(), x1 = s.maxX(), y1 = s.maxY();
    // Starts just past the minX/minY corner, and each curveTo replaces one corner. The last curve
    // ends exactly on this start point, so close() adds only a zero-length edge.
    moveTo({x0 + radius, y0});
    lineTo({x1 - radius, y0});
    curveTo({x1 - radius + k, y0}, {x1, y0 + radius - k}, {x1, y0 + radius});
    lineTo({x1, y1 - radius});
    curveTo({x1, y1 - radius + k}, {x1 - radius + k, y1}, {x1 - radius, y1});
    lineTo({x0 + radius, y1});
    curveTo({x0 + radius - k, y1}, {x0, y1 - radius + k}, {x0, y1 - radius});
    lineTo({x0, y0 + radius});
    curveTo({x0, y0 + radius - k}, {x0 + radius - k, y0}, {x0 + radius, y0});
    close();
}

void Path::addEllipse(const Rect& r) {
    Rect s = r.standardized();
    // Here k is a bare factor, applied per axis so that the ellipse can have unequal radii.
    double rx = s.width() / 2, ry = s.height() / 2;
    double cx = s.midX(), cy = s.midY();
    const double k = 0.5522847498;
    // Starts at the maxX end of the horizontal axis and passes through (cx, cy+ry), (cx-rx, cy)
    // and (cx, cy-ry) in four quarter curves.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ry * k}, {cx + rx * k, cy + ry}, {cx, cy + ry});
    curveTo({cx - rx * k, cy + ry}, {cx - rx, cy + ry * k}, {cx - rx, cy});
    curveTo({cx - rx, cy - ry * k}, {cx - rx * k, cy - ry}, {cx, cy - ry});
    curveTo({cx + rx * k, cy - ry}, {cx + rx, cy - ry * k}, {cx + rx, cy});
    close();
}

Rect Path::boundingBox() const {
    // An empty path, or one holding only Close elements, returns the null rect unchanged.
    Rect box = Rect::null();
    // Each point joins the box as a zero-size rect.
    auto include = [&](Point p) { box = box.unionWith(Rect(p.x, p.y, 0, 0)); };
    for (const auto& e : elements_) {
        switch (e.type) {
            case ElementType::MoveTo:
            case ElementType::LineTo:
                include(e.points[0]);
                break;
            case ElementType::QuadCurveTo:
                include(e.points[0]);
                include(e.points[1]);
                break;
            // Control points count too, so the box can exceed the drawn curve. From (0,0), a
            // quadCurveTo with control (5,10) and end (10,0) gives height 10 while the curve peaks
            // at 5.
            case ElementType::CurveTo:
                include(e.points[0]);
                include(e.points[1]);
                include(e.points[2]);
                break;
            case ElementType::Close:
                break;
        }
    }
    return box;
}

std::vector<std::vector<Point>> Path::flattened(int segmentsPerCurve) const {
    // Zero or negative counts become 1, so each curve collapses to its chord.
    segmentsPerCurve = std::max(1, segmentsPerCurve);
    std::vector<std::vector<Point>> polygons;
    std::vector<Point> current;
    // last is the pen position that each curve starts from, updated after every element.
    Point last;
    auto finish = [&] {
        if (!current.empty()) {
            polygons.push_back(std::move(current));
            // clear() puts the moved-from vector back into a known empty state for the next
            // subpath.
            current.clear();
        }
    };
    for (const auto& e : elements_) {
        switch (e.type) {
            case ElementType::MoveTo:
                finish();
                current.push_back(e.points[0]);
                last = e.points[0];
                break;
            case ElementType::LineTo:
                current.push_back(e.points[0]);
                last = e.points[0];
                break;
            case ElementType::QuadCurveTo:
                // i starts at 1 because the curve's start point is already in the polygon. At i ==
                // n, t is 1 and u is 0, so the last sample is exactly the end point.
                for (int i = 1; i <= segmentsPerCurve; ++i) {
                    double t = double(i) / segmentsPerCurve, u = 1 - t;
                    current.push_back(last * (u * u) + e.points[0] * (2 * u * t) +
                                      e.points[1] * (t * t));
                }
                last = e.points[1];
                break;
            case ElementType::CurveTo:
                for (int i = 1; i <= segmentsPerCurve; ++i) {
                    // This is the cubic Bernstein form; with 16 segments the samples fall at t =
                    // 1/16, 2/16, …, 1.
                    double t = double(i) / segmentsPerCurve, u = 1 - t;
                    current.push_back(last * (u * u * u) + e.points[0] * (3 * u * u * t) +
                                      e.points[1] * (3 * u * t * t) + e.points[2] * (t * t * t));
                }
                last = e.points[2];
                break;
            case ElementType::Close:
                // A Close ends the current polygon but leaves last unchanged.
                finish();
                break;
        }
    }
    // Flushes a trailing subpath that was never closed.
    finish();
    return polygons;
}

}  // namespace cg
