#pragma once

#include "Platform/mk/MapPoint.h"

// A rectangle of map points; edges count as inside.
struct QVLClusterQuadBounds {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;

    // The whole Web-Mercator world.
    static constexpr QVLClusterQuadBounds world() {
        return {0, 0, mk::MapSizeWorld.width, mk::MapSizeWorld.height};
    }

    // NaN coordinates are never inside.
    bool contains(const mk::MapPoint& point) const {
        return minX <= point.x && point.x <= maxX && minY <= point.y && point.y <= maxY;
    }
    // Closed edges: rectangles that only touch intersect.
    bool intersects(const QVLClusterQuadBounds& other) const {
        return other.minY <= maxY && minY <= other.maxY && other.minX <= maxX && minX <= other.maxX;
    }

    friend bool operator==(const QVLClusterQuadBounds&, const QVLClusterQuadBounds&) = default;
};
