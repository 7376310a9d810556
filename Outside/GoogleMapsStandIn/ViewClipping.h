#pragma once

#include <vector>

#include "Platform/cg/Geometry.h"

namespace googlemaps {

// Keeps drawn outlines within reach of the 2D renderer, whose fixed-point coordinates end at
// about 8 million points: at building zooms a world-spanning outline has corners hundreds of
// millions of points away, which would wrap around and draw garbage.
class ViewClipping {
  public:
    // How far outside the view an outline may reach: wide enough that no stroke or line
    // join near the view's edge is cut.
    static constexpr double kMargin = 4096.0;

    // The closed `ring` clipped to the view of `viewSize` widened by kMargin on every side
    // (Sutherland-Hodgman: the part of the ring's area inside, with edges along the border
    // where it was cut). Empty when nothing of it is inside.
    static std::vector<cg::Point> clipRing(const std::vector<cg::Point>& ring, cg::Size viewSize);
};

}  // namespace googlemaps
