#pragma once

#include <vector>

#include "Platform/cl/LocationCoordinate2D.h"

namespace tarnwick {

// Distances and bearings on the same sphere as cl::Location, so that distances the
// platform reports agree with what its callers measure.
double geodesicDistance(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b);
// Initial bearing from a to b in degrees clockwise from north, in [0, 360).
double initialBearing(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b);
// Signed difference to - from in degrees, in (-180, 180]; positive turns clockwise.
double headingDifference(double from, double to);
// Area of a simple polygon in square metres (building scale: flat-earth approximation).
double polygonArea(const std::vector<cl::LocationCoordinate2D>& polygon);

}  // namespace tarnwick
