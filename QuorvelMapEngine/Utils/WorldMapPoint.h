#pragma once

// A Web-Mercator point on the 256-point tile grid: x grows east, y grows south. The
// engine keeps every world point at zoom ZOOMLEVEL_MAX (22), where the world is 2^30
// points wide; "map point" without further words means such a zoom-22 point.
struct WorldMapPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const WorldMapPoint&, const WorldMapPoint&) = default;
};
