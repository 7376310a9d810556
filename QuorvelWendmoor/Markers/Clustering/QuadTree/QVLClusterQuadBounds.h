#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// Appends to `found` the indexes (taken side by side from `indexes`) of the `points` inside
// `bounds`, in their order. Every index is written and only those inside are kept: the outcome
// of a point test is as unpredictable as a coin, and a mispredicted branch costs more than the
// write. The clustering's searches spend most of their time here.
inline void appendIndexesOfPointsInside(const QVLClusterQuadBounds& bounds,
                                        std::span<const mk::MapPoint> points,
                                        std::span<const std::uint32_t> indexes,
                                        std::vector<std::uint32_t>& found) {
    const std::size_t start = found.size();
    found.resize(start + points.size());
    std::uint32_t* out = found.data() + start;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const mk::MapPoint& point = points[i];
        const bool inside =
            static_cast<int>(bounds.minX <= point.x) & static_cast<int>(point.x <= bounds.maxX) &
            static_cast<int>(bounds.minY <= point.y) & static_cast<int>(point.y <= bounds.maxY);
        out[kept] = indexes[i];
        kept += inside ? 1 : 0;
    }
    found.resize(start + kept);
}
