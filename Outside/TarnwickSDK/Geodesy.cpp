/*
 * Spherical helpers for routes. Distances go through cl::Location so they agree with the
 * platform's, and bearings use the great-circle initial-bearing formula. Heading differences are
 * wrapped to half a turn either way, and polygon areas are taken in a LocalFrame around the first
 * vertex.
 */
#include "Outside/TarnwickSDK/Geodesy.h"

#include <cmath>

#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/cl/Location.h"

namespace tarnwick {
namespace {
constexpr double kDegToRad = M_PI / 180.0;
}  // namespace

double geodesicDistance(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b) {
    cl::Location from(cl::LocationCoordinate2D{a}, 0, 0, 0, -1, -1, 0);
    cl::Location to(cl::LocationCoordinate2D{b}, 0, 0, 0, -1, -1, 0);
    return from.distanceFromLocation(to);
}

double initialBearing(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b) {
    double lat1 = a.latitude * kDegToRad;
    double lat2 = b.latitude * kDegToRad;
    double dLon = (b.longitude - a.longitude) * kDegToRad;
    double y = std::sin(dLon) * std::cos(lat2);
    double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    // atan2 yields (-180, 180]; due west at the equator gives y < 0 and x = 0, so -90, which the
    // next line maps to 270.
    double degrees = std::atan2(y, x) / kDegToRad;
    degrees = std::fmod(degrees + 360.0, 360.0);
    // Rounding in fmod can give exactly 360 for a tiny negative angle; that is folded to 0 to keep
    // the result in [0, 360).
    return degrees >= 360.0 ? 0.0 : degrees;
}

double headingDifference(double from, double to) {
    // fmod keeps the sign of to - from: from 350 to 10 gives -340, wrapped to 20; from 10 to 350
    // gives 340, wrapped to -20; exactly -180 becomes 180.
    double d = std::fmod(to - from, 360.0);
    if (d <= -180.0) {
        d += 360.0;
    } else if (d > 180.0) {
        d -= 360.0;
    }
    return d;
}

double polygonArea(const std::vector<cl::LocationCoordinate2D>& polygon) {
    if (polygon.size() < 3) {
        return 0;
    }
    LocalFrame frame(polygon.front());
    double twiceArea = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 p = frame.toLocal(polygon[i]);
        // The index wraps so the last vertex closes back to the first; a repeated closing vertex
        // only adds a zero-length edge, whose term is zero.
        Vec2 q = frame.toLocal(polygon[(i + 1) % polygon.size()]);
        twiceArea += p.x * q.y - q.x * p.y;
    }
    // The shoelace sum is signed by winding order and abs makes it positive, e.g. a 10 m by 10 m
    // square sums to 200, giving 100 square metres.
    return std::abs(twiceArea) / 2;
}

}  // namespace tarnwick
