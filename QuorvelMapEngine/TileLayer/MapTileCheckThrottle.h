#pragma once

#include <optional>

#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

// Decides when a tile layer works out its tile set again: at most once a second, and
// only after a noticeable camera change since the last check - a zoom change of more
// than 0.4 or across a rounding step, a move of more than 200 points at the tile zoom,
// or a turn or tilt of 0.2 radians or more. It remembers the camera of the last check.
//
// Zooms are public zooms; rotation (internal sign) and viewing angle are radians;
// targets are zoom-22 map points; times are seconds since 1970.
class MapTileCheckThrottle {
  public:
    static constexpr double kMinimumInterval = 1.0;
    static constexpr float kZoomChange = 0.4f;
    static constexpr double kMovementInTilePoints = 200.0;
    static constexpr float kAngleChange = 0.2f;

    // The values before any check (and after reset()): they make the next check pass.
    static constexpr float kInitialZoom = 0.0f;
    static constexpr float kInitialRotation = -3.4f;
    static constexpr float kInitialViewingAngle = -1.0f;

    // Whether the tile set should be worked out again for this camera at time `now`.
    // The first question after a reset remembers `target` as the last target.
    bool needsToRecalculateTiles(double now, float zoom, float rotation, float viewingAngle,
                                 WorldMapPoint target);
    // Remembers the camera of a check made at `now`.
    void record(double now, float zoom, float rotation, float viewingAngle, WorldMapPoint target);
    // Forgets the last check, so the next question answers yes.
    void reset();

    float lastTileCheckZoom() const { return zoom_; }
    float lastTileCheckRotation() const { return rotation_; }
    float lastTileCheckViewingAngle() const { return viewingAngle_; }
    std::optional<WorldMapPoint> lastTileCheckTarget() const { return target_; }
    double lastTileCheckTimestamp() const { return timestamp_; }

  private:
    float zoom_ = kInitialZoom;
    float rotation_ = kInitialRotation;
    float viewingAngle_ = kInitialViewingAngle;
    std::optional<WorldMapPoint> target_;
    double timestamp_ = 0;
};
