#pragma once

#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/gfx/GraphicsContext.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSStyleSpan.h"

namespace googlemaps {

// Strokes of polylines through view points, solid or styled by spans.
class StrokeDrawing {
  public:
    StrokeDrawing() = delete;

    static void strokeSolid(gfx::GraphicsContext& context, const std::vector<cg::Point>& points,
                            double width, cg::Color color);
    // Span after span from the first point, each covering its (possibly fractional) number
    // of segments; segments left over take the last span's end colour. A gradient span
    // shades from its start to its end colour over the stretch it covers.
    static void strokeSpans(gfx::GraphicsContext& context, const std::vector<cg::Point>& points,
                            double width, const std::vector<GMSStyleSpanPtr>& spans);
    static double distanceToSegment(cg::Point point, cg::Point a, cg::Point b);
};

}  // namespace googlemaps
