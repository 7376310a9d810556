/*
 * Answers point-in-polygon, polygon-overlap and point-in-box questions on raw coordinate arrays,
 * and converts corners to rings, pairs of coordinates to distances and midway points, and
 * altitudes to level numbers. Each array function first sends its pointer through usableCount, so
 * a null pointer becomes zero vertices. Both polygon tests then rely on a latitude/longitude box
 * built by boxOf. Containment uses the box only to narrow the search before an even-odd ray cast
 * in map points, while overlap is decided by box checks alone.
 */
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"

#include <cmath>
#include <limits>

#include "Platform/cl/Location.h"
#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"

namespace {

// Each bound starts past any valid coordinate, so the first vertex sets all four. With zero
// vertices the box stays inverted, and no coordinate between -360 and 360 passes the min <= x <=
// max test.
struct Box {
    double minLatitude = 360;
    double minLongitude = 360;
    double maxLatitude = -360;
    double maxLongitude = -360;
};

// A null pointer carries no vertices, whatever count comes with it.
std::uint64_t usableCount(const cl::LocationCoordinate2D* polygon, std::uint64_t count) {
    return polygon == nullptr ? 0 : count;
}

Box boxOf(const cl::LocationCoordinate2D* polygon, std::uint64_t count) {
    Box box;
    for (std::uint64_t i = 0; i < count; ++i) {
        box.minLatitude = std::min(box.minLatitude, polygon[i].latitude);
        box.maxLatitude = std::max(box.maxLatitude, polygon[i].latitude);
        box.minLongitude = std::min(box.minLongitude, polygon[i].longitude);
        box.maxLongitude = std::max(box.maxLongitude, polygon[i].longitude);
    }
    return box;
}

// An empty polygon has no centroid: NaN fails every box test that follows.
cl::LocationCoordinate2D centroidOf(const cl::LocationCoordinate2D* polygon, std::uint64_t count) {
    if (count == 0) {
        double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    double latitude = 0;
    double longitude = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        latitude += polygon[i].latitude;
        longitude += polygon[i].longitude;
    }
    // The ring from createPolygonFromCoordinates holds its first vertex twice, which pulls the
    // mean toward it: (0,0),(0,2),(2,2),(2,0),(0,0) gives (0.8, 0.8).
    return {latitude / static_cast<double>(count), longitude / static_cast<double>(count)};
}

// The box of `box` is rebuilt for every vertex tested, so the cost is vertexCount times boxCount.
// With zero vertices the answer is false.
bool anyVertexInBoxOf(const cl::LocationCoordinate2D* vertices, std::uint64_t vertexCount,
                      const cl::LocationCoordinate2D* box, std::uint64_t boxCount) {
    for (std::uint64_t i = 0; i < vertexCount; ++i) {
        if (QVLWendmoorGeometry::coordinate(vertices[i], box, boxCount)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool QVLWendmoorGeometry::coordinate(cl::LocationCoordinate2D coordinate,
                                     const cl::LocationCoordinate2D* isInBoundingRectangle,
                                     std::uint64_t vertexCount) {
    // A direct call with a null pointer and a nonzero count reads no memory.
    Box box = boxOf(isInBoundingRectangle, usableCount(isInBoundingRectangle, vertexCount));
    return box.minLatitude <= coordinate.latitude && coordinate.latitude <= box.maxLatitude &&
           box.minLongitude <= coordinate.longitude && coordinate.longitude <= box.maxLongitude;
}

bool QVLWendmoorGeometry::polygon(const cl::LocationCoordinate2D* polygon,
                                  std::uint64_t vertexCount,
                                  cl::LocationCoordinate2D containsCoordinate) {
    std::uint64_t count = usableCount(polygon, vertexCount);
    // This early return also covers a polygon without vertices; for an empty points vector,
    // points.size() - 1 below would wrap to the largest size_t.
    if (!coordinate(containsCoordinate, polygon, count)) {
        return false;
    }
    mk::MapPoint p = mk::MapPointForCoordinate(containsCoordinate);
    std::vector<mk::MapPoint> points;
    points.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        points.push_back(mk::MapPointForCoordinate(polygon[i]));
    }
    bool inside = false;
    // j starts at the last vertex and then trails i by one, so the closing edge (last, first) is
    // tested first. In a square spanning x 0...10 and y 0...10, the point (5,5) meets the left
    // edge at x 0 (no flip) and the right edge at x 10 (one flip), so it is inside.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const mk::MapPoint& a = points[i];
        const mk::MapPoint& b = points[j];
        // The crossing is only computed for an edge that straddles the point's y, so
        // its two ends never share that y and the division is safe.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

bool QVLWendmoorGeometry::polygon(const cl::LocationCoordinate2D* polygonA,
                                  std::uint64_t vertexCountA,
                                  const cl::LocationCoordinate2D* polygonB,
                                  std::uint64_t vertexCountB) {
    std::uint64_t countA = usableCount(polygonA, vertexCountA);
    std::uint64_t countB = usableCount(polygonB, vertexCountB);
    // The checks run cheapest first and stop at the first hit. The centroid checks catch a plus
    // shape: a bar with x -10...10, y -1...1 and a bar with x -1...1, y -10...10 have no vertex in
    // each other's box, but the first bar's centroid (0,0) is in the second bar's box.
    return anyVertexInBoxOf(polygonA, countA, polygonB, countB) ||
           coordinate(centroidOf(polygonA, countA), polygonB, countB) ||
           anyVertexInBoxOf(polygonB, countB, polygonA, countA) ||
           coordinate(centroidOf(polygonB, countB), polygonA, countA);
}

std::vector<cl::LocationCoordinate2D> QVLWendmoorGeometry::createPolygonFromCoordinates(
    cl::LocationCoordinate2D corner, cl::LocationCoordinate2D oppositeCorner) {
    // The repeated first vertex adds a zero-length edge, which the ray cast skips because its ends
    // cannot straddle any y.
    return {
        {corner.latitude, corner.longitude},
        {corner.latitude, oppositeCorner.longitude},
        {oppositeCorner.latitude, oppositeCorner.longitude},
        {oppositeCorner.latitude, corner.longitude},
        {corner.latitude, corner.longitude},
    };
}

double QVLWendmoorGeometry::distanceBetween(cl::LocationCoordinate2D a,
                                            cl::LocationCoordinate2D b) {
    return cl::Location(a.latitude, a.longitude)
        .distanceFromLocation(cl::Location(b.latitude, b.longitude));
}

cl::LocationCoordinate2D QVLWendmoorGeometry::interpolateBetween(cl::LocationCoordinate2D start,
                                                                 cl::LocationCoordinate2D end,
                                                                 double fraction) {
    // With 1000 m between the ends and fraction 0.25 the step is 250 m; the fraction is not
    // clamped.
    double distance = distanceBetween(start, end) * fraction;
    double bearing = QVLLudrinHelpers::bearingToCoordinate(end, start);
    return QVLLudrinHelpers::coordinate(start, bearing, distance);
}

std::optional<std::int64_t> QVLWendmoorGeometry::levelNumberForAltitude(double altitude) {
    // 2.7 gives 2, -1.9 gives -1.
    const double level = std::trunc(altitude);
    // 2^63: the first value past the 64-bit range (exactly representable, unlike 2^63 - 1).
    constexpr double kLimit = 9223372036854775808.0;
    // The negated form sends NaN here, because NaN fails both comparisons. -2^63 fits in 64 bits,
    // so the lower bound is inclusive.
    if (!(level >= -kLimit && level < kLimit)) {
        return std::nullopt;  // not a number, or no 64-bit level number
    }
    return static_cast<std::int64_t>(level);
}
