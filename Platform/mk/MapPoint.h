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
cl::LocationCoordinate2D CoordinateForMapPoint(const MapPoint& point);

}  // namespace mk
