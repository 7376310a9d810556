#include "QuorvelMapEngine/SceneKit/PolylineVertexFilter.h"

#include <cmath>

#include "QuorvelMapEngine/Utils/GeoUtils.h"

bool PolylineVertexFilter::keepsVertex(const cl::Location& p, const cl::Location& q,
                                       const cl::Location& r) {
    const double b1 = GeoUtils::getBearing(p.coordinate(), q.coordinate());
    const double b2 = GeoUtils::getBearing(r.coordinate(), q.coordinate());
    const double difference = std::fabs(b1 - b2);
    // Written so that a NaN bearing fails the test.
    return kMinimumBearingDifference < difference && difference < kMaximumBearingDifference &&
           p.distanceFromLocation(q) > kMinimumVertexDistance;
}

std::vector<cl::LocationPtr> PolylineVertexFilter::filtered(
    const std::vector<cl::LocationPtr>& vertices) {
    // The kept vertices form a stack: each new vertex r first takes off the top vertex
    // for as long as that one fails between its predecessor and r, which is the
    // step-back-and-check-again of the removal, in linear time.
    std::vector<cl::LocationPtr> kept;
    kept.reserve(vertices.size());
    for (const auto& r : vertices) {
        // Nothing can be drawn through a vertex without a valid coordinate, and its
        // NaN bearings would take valid neighbours with it.
        if (!r || !cl::LocationCoordinate2DIsValid(r->coordinate())) {
            continue;
        }
        while (kept.size() >= 2 && !keepsVertex(*kept[kept.size() - 2], *kept.back(), *r)) {
            kept.pop_back();
        }
        kept.push_back(r);
    }
    return kept;
}
