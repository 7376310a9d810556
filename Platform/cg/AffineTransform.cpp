/*
 * Implements the AffineTransform members that are not inline. concat is the one matrix product.
 * translatedBy, scaledBy and rotatedBy each build a basic transform and concat this transform
 * after it. inverted relies on isInvertible, which combines isFinite with a singularity test
 * scaled to the size of the entries.
 */
#include "Platform/cg/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace cg {

namespace {

// Relative to the size of the entries, so tiny but well-formed scales still invert.
bool nearlySingular(const AffineTransform& t) {
    // e.g. a = d = 1e-7 gives magnitude 1e-14 and determinant 1e-14, far above the 1e-26 bound, so
    // the scale counts as invertible where a fixed bound such as 1e-12 would reject it; a
    // magnitude of 0 means both products vanish.
    double magnitude = std::max({std::abs(t.a * t.d), std::abs(t.b * t.c)});
    return magnitude == 0 || std::abs(t.determinant()) <= magnitude * 1e-12;
}

}  // namespace

AffineTransform AffineTransform::makeRotation(double radians) {
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

bool AffineTransform::isFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(tx) && std::isfinite(ty);
}

bool AffineTransform::isInvertible() const {
    return isFinite() && !nearlySingular(*this);
}

AffineTransform AffineTransform::translatedBy(double dx, double dy) const {
    return makeTranslation(dx, dy).concat(*this);
}

AffineTransform AffineTransform::scaledBy(double sx, double sy) const {
    return makeScale(sx, sy).concat(*this);
}

AffineTransform AffineTransform::rotatedBy(double radians) const {
    return makeRotation(radians).concat(*this);
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // Row-vector product of this matrix with t; e.g. a translation by (5, 0) concat a scale by 2
    // gives a = 2, tx = 10, so (1, 0) goes to (12, 0).
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
    if (!isInvertible()) {
        return identity();
    }
    double det = determinant();
    // Standard 2x2 inverse; the new translation is minus the old one passed through that inverse.
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull()) {
        return r;
    }
    // All four corners are needed because a rotation or a negative scale can move any of them to
    // an extreme.
    Point corners[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace cg
