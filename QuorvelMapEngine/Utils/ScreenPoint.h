#pragma once

#include "Platform/cg/Geometry.h"

// A point in view points, origin top left, y down. Also carries a view size
// (x = width, y = height).
struct ScreenPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;

    static ScreenPoint from(const cg::Point& p) { return {p.x, p.y}; }
    static ScreenPoint from(const cg::Size& s) { return {s.width, s.height}; }
    cg::Point point() const { return {x, y}; }
};
