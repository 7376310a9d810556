#pragma once

#include <cstdint>

#include "Platform/cl/Location.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"

// Earth radius in metres of every spherical formula of the view library.
extern const double kQVL_LUDRIN_EARTH_RADIUS;

double QVLLudrinDegreesToRadians(double degrees);
double QVLLudrinRadiansToDegrees(double radians);

// Bearings, destinations, distances and icon scaling. Bearings and headings are
// degrees clockwise from north, distances metres.
class QVLLudrinHelpers {
  public:
    QVLLudrinHelpers() = delete;

    // The image redrawn so that its bigger side is `scaledToBiggerSide` points, the other
    // side in proportion (both truncated to whole points), at scale 2. A null image, or
    // a side or image size that leaves no whole point, gives a null image.
    static gfx::ImagePtr imageWithImage(const gfx::ImagePtr& image,
                                        std::int64_t scaledToBiggerSide);

    // Initial great-circle bearing from origin to target, in [0, 360).
    static double bearingToLocation(const cl::Location& target, const cl::Location& fromLocation);
    static double bearingToCoordinate(cl::LocationCoordinate2D target,
                                      cl::LocationCoordinate2D fromCoordinate);

    // The destination on a sphere; longitude is not wrapped into [-180, 180].
    static cl::LocationCoordinate2D coordinate(cl::LocationCoordinate2D origin, double withBearing,
                                               double distance);
    // The destination from the origin's coordinate, carrying altitude, accuracies,
    // course, speed and timestamp of `usingMetaValues`.
    static cl::LocationPtr location(const cl::Location& origin, double withBearing, double distance,
                                    const cl::Location& usingMetaValues);
    // A location on a level: altitude = level, accuracies 0, stamped now.
    static cl::LocationPtr location(cl::LocationCoordinate2D coordinate, std::int64_t level);

    // a - b folded into (-180, 180].
    static double clockWiseHeadingDifferenceBetween(double a, double b);
    // Fast estimate: the latitude and the longitude legs added, not the diagonal.
    static double distanceEstimationForLatLongDifferences(cl::LocationCoordinate2D a,
                                                          cl::LocationCoordinate2D b);
    static double distanceBetweenCoordinate(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b);
    // Heading difference of line B's bearing and line A's bearing, in (-180, 180].
    static double clockwiseAngleBetweenLines(cl::LocationCoordinate2D lineAStart,
                                             cl::LocationCoordinate2D lineAEnd,
                                             cl::LocationCoordinate2D lineBStart,
                                             cl::LocationCoordinate2D lineBEnd);
};
