/*
 * Pure functions that turn gesture values into camera values. Only the pan translation and the
 * pinch read the camera projection, and no function keeps state.
 */
#include "QuorvelMapEngine/SceneKit/MapGestureArithmetic.h"

#include <cmath>
#include <numbers>

#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoConstants.h"

OpenGlPoint MapGestureArithmetic::normalisedOpenGlPoint(const CameraProjection* projection,
                                                        ScreenPoint translation) {
    if (projection == nullptr) {
        return {0, 0};
    }
    double r = projection->mapRotation();
    double v = projection->mapViewingAngle();
    auto z = static_cast<double>(projection->internalMapZoom());
    double latitude = projection->cameraTarget().lat;
    // Zoom-22 map points per map point of the internal zoom.
    double l = projection->mapPointsPerMeterMax() * std::cos(latitude * std::numbers::pi / 180.0) *
               2.0 * std::numbers::pi * geo_constants::kEarthRadius / (std::exp2(z) * 256.0);
    // Dividing by cos(v) stretches tilted drags: at a viewing angle of π/3 the move doubles.
    double scale = l * projection->mapPointScreenPointRatio() / std::cos(v);
    double dx = translation.x;
    double dy = translation.y;
    // With r = 0, a translation of (10, 0) gives (-10·scale, 0); with r = π/2, it gives (0,
    // 10·scale).
    return {-(std::sin(r) * dy + std::cos(r) * dx) * scale,
            (std::sin(r) * dx - std::cos(r) * dy) * scale};
}

MapGestureArithmetic::PanStep MapGestureArithmetic::panStep(std::size_t numberOfTouches,
                                                            cg::Point translation,
                                                            cg::Point velocity, bool scrollEnabled,
                                                            bool tiltEnabled) {
    if (!(scrollEnabled || tiltEnabled) || (translation.x == 0 && translation.y == 0)) {
        return PanStep::None;
    }
    // Both position and speed must lean horizontal: (3, 4) passes because 4.5 > 4, while (2, 4)
    // does not.
    bool mainlyHorizontal = std::fabs(kHorizontalBias * translation.x) > std::fabs(translation.y) &&
                            std::fabs(kHorizontalBias * velocity.x) > std::fabs(velocity.y);
    if (numberOfTouches == 1 || mainlyHorizontal) {
        return scrollEnabled ? PanStep::Scroll : PanStep::None;
    }
    return tiltEnabled ? PanStep::Tilt : PanStep::None;
}

double MapGestureArithmetic::tiltedViewingAngle(double viewingAngle, double translationY) {
    // A translation of -10 adds 10 degrees, in radians, to the angle; no limit is applied here.
    return viewingAngle + translationY * (-std::numbers::pi / 180.0);
}

float MapGestureArithmetic::pinchedZoom(const CameraProjection& projection, double scale) {
    // Takes log2 of the scale, so 2 adds one zoom level and 0.5 removes one, before
    // zoomLevelSanitised.
    auto zoom = static_cast<float>(projection.mapZoom() + std::log2(scale));
    return projection.zoomLevelSanitised(zoom);
}
