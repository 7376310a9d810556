#pragma once

#include "Platform/cl/LocationCoordinate2D.h"

namespace mk {

// A point of the Web-Mercator world plane: x east, y south, the whole world 2^28
// points wide and high.
struct MapPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct MapSize {
    double width = 0;
    double height = 0;
};

inline constexpr MapSize MapSizeWorld{268435456.0, 268435456.0};

MapPoint MapPointForCoordinate(const cl::LocationCoordinate2D& coordinate);
// The two halves of MapPointForCoordinate (x from the longitude, y from the latitude), for
// callers that convert many points sharing a latitude and take its costly y once.
double MapPointXForLongitude(double longitude);
double MapPointYForLatitude(double latitude);
cl::LocationCoordinate2D CoordinateForMapPoint(const MapPoint& point);

}  // namespace mk
