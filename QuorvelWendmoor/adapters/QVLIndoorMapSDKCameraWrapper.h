#pragma once

#include <cmath>
#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"

// A camera of a map backend as the map view sees it: an immutable value of target, zoom,
// bearing and viewing angle. Angles are degrees; the viewing angle is the tilt from
// looking straight down. Backends make these with their camera class
// (QVLIndoorMapSDKWrapperHelper::cameraWithTarget()).
class QVLIndoorMapSDKCameraWrapper {
  public:
    virtual ~QVLIndoorMapSDKCameraWrapper() = default;

    // Whether `other` differs enough from this camera to count as a new camera: zoom by more
    // than 0.01, bearing by more than 0.5 or viewing angle by more than 0.5 degrees.
    virtual bool isSignificantlyDifferentFrom(
        const std::shared_ptr<const QVLIndoorMapSDKCameraWrapper>& other) const = 0;
    virtual double zoom() const = 0;
    virtual double bearing() const = 0;
    virtual double viewingAngle() const = 0;
    // kLocationCoordinate2DInvalid when the adapter holds no backend camera.
    virtual cl::LocationCoordinate2D target() const = 0;

    // The comparison both backends use. Bearings are compared after fmod by 360, which
    // keeps their sign: there is no wrap-around, so 359.8 and -0.2 differ while 360 and 0
    // do not. Comparisons are strict and a NaN difference counts as not greater. A null
    // camera compares as one of zeros.
    static bool camerasDifferSignificantly(const QVLIndoorMapSDKCameraWrapper& a,
                                           const QVLIndoorMapSDKCameraWrapper* b) {
        const double bZoom = b ? b->zoom() : 0.0;
        const double bBearing = b ? b->bearing() : 0.0;
        const double bViewingAngle = b ? b->viewingAngle() : 0.0;
        if (std::abs(bZoom - a.zoom()) > 0.01) {
            return true;
        }
        if (std::abs(std::fmod(bBearing, 360.0) - std::fmod(a.bearing(), 360.0)) > 0.5) {
            return true;
        }
        return std::abs(bViewingAngle - a.viewingAngle()) > 0.5;
    }
};

using QVLIndoorMapSDKCameraWrapperPtr = std::shared_ptr<const QVLIndoorMapSDKCameraWrapper>;
