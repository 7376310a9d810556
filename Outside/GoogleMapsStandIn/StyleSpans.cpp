/*
 * Turns a repeating list of styles and lengths into style spans along a path, each span counted in
 * segments of the path, possibly fractional, so StrokeDrawing can lay them end to end. Segment
 * lengths are measured either projected on the zoom-0 map or as great-circle distances.
 */
#include "Outside/GoogleMapsStandIn/StyleSpans.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Outside/GoogleMapsStandIn/WebMercator.h"

namespace googlemaps {

double StyleSpans::segmentLength(cl::LocationCoordinate2D from, cl::LocationCoordinate2D to,
                                 GMSLengthKind kind) {
    if (kind == kGMSLengthProjected) {
        // World points at zoom 0 divided by the world's width: the world is 1 wide.
        const cg::Point a = WebMercator::pointForCoordinate(from, 0);
        const cg::Point b = WebMercator::pointForCoordinate(to, 0);
        return std::hypot(b.x - a.x, b.y - a.y) / WebMercator::kTileSize;
    }
    // Degrees to radians.
    constexpr double k = std::numbers::pi / 180.0;
    const double sinHalfLat = std::sin((to.latitude - from.latitude) * k / 2.0);
    const double sinHalfLon = std::sin((to.longitude - from.longitude) * k / 2.0);
    // Haversine; clamping keeps rounding from pushing h past 1, which would make asin return NaN.
    const double h = std::clamp(sinHalfLat * sinHalfLat + std::cos(from.latitude * k) *
                                                              std::cos(to.latitude * k) *
                                                              sinHalfLon * sinHalfLon,
                                0.0, 1.0);
    return 2.0 * WebMercator::kEarthRadius * std::asin(std::sqrt(h));
}

std::vector<GMSStyleSpanPtr> StyleSpans::spansForPath(const GMSPath& path,
                                                      const std::vector<GMSStrokeStylePtr>& styles,
                                                      const std::vector<double>& lengths,
                                                      GMSLengthKind kind) {
    const bool usableLengths =
        !lengths.empty() && std::all_of(lengths.begin(), lengths.end(),
                                        [](double l) { return std::isfinite(l) && l > 0; });
    const bool usableStyles =
        !styles.empty() &&
        std::all_of(styles.begin(), styles.end(), [](const auto& s) { return s != nullptr; });
    // An empty result leaves the polyline drawn in its plain stroke colour.
    if (!usableLengths || !usableStyles || path.count() < 2) {
        return {};
    }
    std::vector<double> segmentLengths;
    for (std::size_t i = 1; i < path.count(); ++i) {
        segmentLengths.push_back(
            segmentLength(path.coordinateAtIndex(i - 1), path.coordinateAtIndex(i), kind));
    }
    std::vector<GMSStyleSpanPtr> spans;
    std::size_t segment = 0;
    double usedOfSegment = 0.0;  // fraction of the current segment already covered
    // Styles and lengths are each cycled with k modulo their size, so the two lists may differ in
    // length.
    for (std::size_t k = 0; segment < segmentLengths.size() && spans.size() < kMaxSpans; ++k) {
        double wanted = lengths[k % lengths.size()];
        double covered = 0.0;  // segments, fractional
        while (wanted > 0 && segment < segmentLengths.size()) {
            const double length = segmentLengths[segment];
            const double rest = length * (1.0 - usedOfSegment);
            // The rest of the segment fits, or the segment has zero or unusable length and is
            // taken whole; an infinite rest uses up all that is wanted.
            if (!(length > 0) || !std::isfinite(length) || rest <= wanted) {
                wanted -= std::isfinite(rest) ? rest : wanted;
                covered += 1.0 - usedOfSegment;
                ++segment;
                usedOfSegment = 0.0;
            } else {
                const double fraction = wanted / length;
                covered += fraction;
                usedOfSegment += fraction;
                wanted = 0;
            }
        }
        spans.push_back(GMSStyleSpan::spanWithStyle(styles[k % styles.size()], covered));
    }
    return spans;
}

}  // namespace googlemaps
