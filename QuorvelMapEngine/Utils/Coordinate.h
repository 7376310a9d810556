#pragma once

#include "Platform/cl/LocationCoordinate2D.h"

// A geographic latitude and longitude in degrees, the engine's own form of a
// coordinate. The published interface speaks cl::LocationCoordinate2D; the two
// conversions below keep the field order (latitude first) in one place.
struct Coordinate {
    double lat = 0;
    double lon = 0;

    friend bool operator==(const Coordinate&, const Coordinate&) = default;

    static Coordinate from(const cl::LocationCoordinate2D& c) { return {c.latitude, c.longitude}; }
    cl::LocationCoordinate2D locationCoordinate() const { return {lat, lon}; }
};
