#pragma once

#include "Platform/cg/Geometry.h"

namespace cg {

// A 2D affine transform in the platform's row-vector form:
//
//     x' = a*x + c*y + tx
//     y' = b*x + d*y + ty
//
// Angles are radians; with y pointing down a positive angle turns clockwise on screen.
// `translatedBy`, `scaledBy` and `rotatedBy` put the new step before this transform
// (it acts on the coordinates first), as drawing contexts use them; `concat(t)` applies
// this transform first and then `t`.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(double radians);

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    bool isIdentity() const { return *this == identity(); }
    // All six numbers finite.
    bool isFinite() const;
    double determinant() const { return a * d - b * c; }
    // Finite and with a determinant that is not (nearly) zero.
    bool isInvertible() const;

    AffineTransform translatedBy(double dx, double dy) const;
    AffineTransform scaledBy(double sx, double sy) const;
    AffineTransform rotatedBy(double radians) const;
    // This transform followed by `then`.
    AffineTransform concat(const AffineTransform& then) const;
    // The inverse; a transform that cannot be inverted (see isInvertible) answers the
    // identity, so callers that do not check still get a usable value.
    AffineTransform inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes are distances: the translation does not act on them.
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The smallest upright rectangle holding the four transformed corners; the null
    // rect stays null.
    Rect apply(const Rect& r) const;
};

}  // namespace cg
