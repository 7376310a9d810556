/*
 * Limits how often tile sets are rechecked: needsToRecalculateTiles compares a camera with the one
 * that record stored, and reset restores the defaults so the next question passes.
 */
#include "QuorvelMapEngine/TileLayer/MapTileCheckThrottle.h"

#include <cmath>

bool MapTileCheckThrottle::needsToRecalculateTiles(double now, float zoom, float rotation,
                                                   float viewingAngle, WorldMapPoint target) {
    // A timestamp of 0, whether new or after reset, lets this through for any current time.
    if (now - timestamp_ < kMinimumInterval) {
        return false;
    }
    if (!target_) {
        target_ = target;
        return true;
    }
    if (std::fabs(zoom_ - zoom) > kZoomChange) {
        return true;
    }
    float lastTileZoom = std::round(zoom_);
    float tileZoom = std::round(zoom);
    if (std::fabs(lastTileZoom - tileZoom) >= 0.5f) {
        return true;
    }
    // Map points per point at the tile zoom.
    double scale = std::exp2(22.0 - static_cast<double>(tileZoom));
    // Example: at tile zoom 20 the scale is 4, so a move of 801 map points is 200.25 points and
    // counts.
    if (std::fabs(target_->x - target.x) / scale > kMovementInTilePoints ||
        std::fabs(target_->y - target.y) / scale > kMovementInTilePoints) {
        return true;
    }
    // Yes unless both the turn and the tilt changed by less than 0.2 radians.
    return !(std::fabs(rotation - rotation_) < kAngleChange &&
             std::fabs(viewingAngle - viewingAngle_) < kAngleChange);
}

void MapTileCheckThrottle::record(double now, float zoom, float rotation, float viewingAngle,
                                  WorldMapPoint target) {
    zoom_ = zoom;
    rotation_ = rotation;
    viewingAngle_ = viewingAngle;
    target_ = target;
    timestamp_ = now;
}

void MapTileCheckThrottle::reset() {
    *this = MapTileCheckThrottle{};
}
