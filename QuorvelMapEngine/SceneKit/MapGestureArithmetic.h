#pragma once

#include <cstddef>

#include "Platform/cg/Geometry.h"
#include "QuorvelMapEngine/Utils/OpenGlPoint.h"
#include "QuorvelMapEngine/Utils/ScreenPoint.h"

class CameraProjection;

// The arithmetic that turns gesture values into camera values for the engine view:
// a finger translation into a move of the camera target, a two-finger vertical drag
// into tilt, a pinch scale into zoom, a two-finger turn into rotation. Rotations are
// internal (radians, the public rotation negated); zooms are public.
class MapGestureArithmetic {
  public:
    // What a pan step does.
    enum class PanStep { None, Scroll, Tilt };

    // Zoom-22 map points the camera target moves by for a finger translation (view
    // points), so that the map follows the finger: scaled by the zoom, turned by the
    // rotation and stretched by the tilt. (0, 0) without projection.
    static OpenGlPoint normalisedOpenGlPoint(const CameraProjection* projection,
                                             ScreenPoint translation);

    // One finger scrolls; two or more scroll when the move is mainly horizontal in
    // position and in speed (|1.5 x| > |y| for both), else tilt. A switched-off scroll
    // or tilt does nothing, and neither does a step without translation.
    static PanStep panStep(std::size_t numberOfTouches, cg::Point translation, cg::Point velocity,
                           bool scrollEnabled, bool tiltEnabled);

    // One degree of tilt per point of vertical translation; dragging up (negative y)
    // tilts further. The camera keeps the result within [0, 55 degrees].
    static double tiltedViewingAngle(double viewingAngle, double translationY);

    // The public zoom after a pinch step of `scale` (the finger distance relative to the
    // previous step): a doubling zooms in by one, within the zoom limits.
    static float pinchedZoom(const CameraProjection& projection, double scale);

    // The internal rotation after a turn of `radians` (clockwise on screen), so the map
    // turns with the fingers.
    static double rotatedRotation(double rotation, double radians) { return rotation + radians; }

    // Points of horizontal movement that outweigh one of vertical movement before a
    // two-finger drag counts as horizontal.
    static constexpr double kHorizontalBias = 1.5;
};
