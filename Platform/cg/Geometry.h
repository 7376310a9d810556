/*
 * Defines the plain value types used for layout geometry and the rectangle arithmetic on them.
 * Rect keeps origin and size as given, so sizes may be negative; the min, max, width and height
 * accessors read it as standardised, and the set operations build on them. A null rect, with an
 * infinite origin, stands for no rectangle at all. intersection answers it for disjoint inputs,
 * and unionWith treats it as neutral, unlike the zero rect at the origin.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace cg {

// Plain geometry values in view points, y pointing down, as the view tree uses them.

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(double f) const { return {x * f, y * f}; }
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    static Rect zero() { return {}; }
    // isNull looks only at the origin, so any rect with an infinite x or y counts as null whatever
    // its size.
    static Rect null() { return {INFINITY, INFINITY, 0, 0}; }

    friend bool operator==(const Rect&, const Rect&) = default;

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // A negative size is not empty; only zero extent or null is.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // Edges of the rectangle as if it were standardised (negative sizes flipped).
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    // Origin plus half the size is the midpoint for negative sizes as well, so no standardising is
    // needed.
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    Point center() const { return {midX(), midY()}; }

    Rect standardized() const { return {minX(), minY(), width(), height()}; }

    // Points on the right and bottom edges are outside, as on the platform.
    bool contains(Point p) const {
        // e.g. Rect(0, 0, 10, 10) contains (0, 0) and (9.9, 5) but not (10, 5).
        return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool contains(const Rect& r) const {
        // Closed on every edge, so a rect contains itself; a null on either side answers false.
        return !isNull() && !r.isNull() && r.minX() >= minX() && r.maxX() <= maxX() &&
               r.minY() >= minY() && r.maxY() <= maxY();
    }
    // Rects that only touch count as intersecting: (0, 0, 10, 10) and (10, 0, 5, 5) meet in a
    // zero-width rect at x = 10, which is not null.
    bool intersects(const Rect& r) const { return !intersection(r).isNull(); }

    Rect intersection(const Rect& r) const {
        if (isNull() || r.isNull()) {
            return null();
        }
        double x0 = std::max(minX(), r.minX());
        double y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX());
        double y1 = std::min(maxY(), r.maxY());
        if (x1 < x0 || y1 < y0) {
            return null();
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The zero rect is not neutral: (5, 5, 1, 1) united with zero() gives (0, 0, 6, 6).
    Rect unionWith(const Rect& r) const {
        if (isNull()) {
            return r;
        }
        if (r.isNull()) {
            return *this;
        }
        double x0 = std::min(minX(), r.minX());
        double y0 = std::min(minY(), r.minY());
        return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
    }

    // Insets are not clamped: (0, 0, 10, 10).insetBy(6, 0) gives width -2, and negative insets
    // grow the rect.
    Rect insetBy(double dx, double dy) const {
        Rect s = standardized();
        return {s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
    }
    Rect insetBy(const EdgeInsets& e) const {
        Rect s = standardized();
        return {s.origin.x + e.left, s.origin.y + e.top, s.size.width - e.left - e.right,
                s.size.height - e.top - e.bottom};
    }
    // Keeps the size's sign, and a null rect stays null because infinity plus an offset stays
    // infinite.
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
};

}  // namespace cg
