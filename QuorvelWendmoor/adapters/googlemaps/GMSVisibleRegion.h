#pragma once

#include "Platform/cl/LocationCoordinate2D.h"

// The four corners of what a Google Maps view shows: near = bottom of the view, far = top
// (with tilt they form a trapezoid).
struct GMSVisibleRegion {
    cl::LocationCoordinate2D nearLeft;
    cl::LocationCoordinate2D nearRight;
    cl::LocationCoordinate2D farLeft;
    cl::LocationCoordinate2D farRight;
};
