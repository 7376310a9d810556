/*
 * Clips a closed ring to the view widened by kMargin, one border at a time. clipRing runs
 * clipAgainst four times (left, right, top, then bottom), and each pass takes the ring the
 * previous pass produced. A pass keeps the points on the inner side of its line and adds a
 * crossing point on each edge that crosses that line.
 */
#include "Outside/GoogleMapsStandIn/ViewClipping.h"

#include <functional>

namespace googlemaps {

namespace {

// One pass of the clip: keeps what lies on the inner side of one border line.
std::vector<cg::Point> clipAgainst(const std::vector<cg::Point>& ring,
                                   const std::function<bool(cg::Point)>& inside,
                                   const std::function<cg::Point(cg::Point, cg::Point)>& crossing) {
    std::vector<cg::Point> kept;
    if (ring.empty()) {
        return kept;
    }
    // Starting from the last point closes the ring, so the edge from the last point back to the
    // first is tested too.
    cg::Point previous = ring.back();
    for (const cg::Point& current : ring) {
        const bool currentInside = inside(current);
        // An edge that changes side contributes its crossing point. For an edge going from inside
        // to outside, only the crossing is kept; the outside end is dropped.
        if (currentInside != inside(previous)) {
            kept.push_back(crossing(previous, current));
        }
        if (currentInside) {
            kept.push_back(current);
        }
        previous = current;
    }
    return kept;
}

// The point of segment a-b at coordinate `value` of axis x (or y).
cg::Point atX(cg::Point a, cg::Point b, double x) {
    // Called only for an edge whose ends lie on opposite sides of the line, so b.x differs from
    // a.x. E.g. a=(-5000,0), b=(0,100), x=-4096 gives t=904/5000=0.1808 and y=18.08.
    const double t = (x - a.x) / (b.x - a.x);
    return {x, a.y + (b.y - a.y) * t};
}
cg::Point atY(cg::Point a, cg::Point b, double y) {
    const double t = (y - a.y) / (b.y - a.y);
    return {a.x + (b.x - a.x) * t, y};
}

}  // namespace

std::vector<cg::Point> ViewClipping::clipRing(const std::vector<cg::Point>& ring,
                                              cg::Size viewSize) {
    const double left = -kMargin;
    const double top = -kMargin;
    const double right = viewSize.width + kMargin;
    const double bottom = viewSize.height + kMargin;
    auto clipped = clipAgainst(
        ring, [&](cg::Point p) { return p.x >= left; },
        [&](cg::Point a, cg::Point b) { return atX(a, b, left); });
    clipped = clipAgainst(
        clipped, [&](cg::Point p) { return p.x <= right; },
        [&](cg::Point a, cg::Point b) { return atX(a, b, right); });
    clipped = clipAgainst(
        clipped, [&](cg::Point p) { return p.y >= top; },
        [&](cg::Point a, cg::Point b) { return atY(a, b, top); });
    return clipAgainst(
        clipped, [&](cg::Point p) { return p.y <= bottom; },
        [&](cg::Point a, cg::Point b) { return atY(a, b, bottom); });
}

}  // namespace googlemaps
