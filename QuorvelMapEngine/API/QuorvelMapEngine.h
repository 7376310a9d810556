#pragma once

#include <memory>
#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineDelegate.h"
#include "QuorvelMapEngine/API/QuorvelMapProjection.h"

namespace ui {
class View;
}

// The engine's map view as its clients drive it. Zoom values are public zooms;
// rotations and viewing angles are degrees. Until the first camera exists (set by
// setCamera(), initialiseWithTarget() or the first attached element) `projection`
// and `camera` answer null and camera changes around the current target do nothing.
class QuorvelMapEngine {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapEngine";

    virtual ~QuorvelMapEngine() = default;

    // The view to embed.
    virtual std::shared_ptr<ui::View> view() = 0;

    // Background of map and scene; none for no colour.
    virtual std::optional<cg::Color> backgroundColor() const = 0;
    virtual void setBackgroundColor(const std::optional<cg::Color>& color) = 0;

    // Held weakly.
    virtual std::shared_ptr<QuorvelMapEngineDelegate> delegate() const = 0;
    virtual void setDelegate(const std::shared_ptr<QuorvelMapEngineDelegate>& delegate) = 0;

    virtual std::shared_ptr<QuorvelMapProjection> projection() const = 0;
    // A new camera object of the current state on every read.
    virtual QuorvelMapEngineCameraPtr camera() const = 0;

    // Gesture switches, all on by default.
    virtual bool enableRotationGesture() const = 0;
    virtual void setEnableRotationGesture(bool enable) = 0;
    virtual bool enableTiltGesture() const = 0;
    virtual void setEnableTiltGesture(bool enable) = 0;
    virtual bool enableZoomGesture() const = 0;
    virtual void setEnableZoomGesture(bool enable) = 0;
    virtual bool enableScrollGesture() const = 0;
    virtual void setEnableScrollGesture(bool enable) = 0;

    // Zoom limits. Setting one applies to every engine view of the process from its
    // next camera change.
    virtual float maxZoom() const = 0;
    virtual void setMaxZoom(float zoom) = 0;
    virtual float maxSupportedZoom() const = 0;
    virtual float minZoom() const = 0;
    virtual void setMinZoom(float zoom) = 0;
    virtual float minSupportedZoom() const = 0;

    // The box the camera target is kept in; no box while either corner is invalid.
    virtual cl::LocationCoordinate2D cameraTargetBoundsNorthEast() const = 0;
    virtual void setCameraTargetBoundsNorthEast(cl::LocationCoordinate2D corner) = 0;
    virtual cl::LocationCoordinate2D cameraTargetBoundsSouthWest() const = 0;
    virtual void setCameraTargetBoundsSouthWest(cl::LocationCoordinate2D corner) = 0;

    // The first camera, without a move, when none exists yet.
    virtual void initialiseWithTarget(cl::LocationCoordinate2D target, float zoom) = 0;
    // Applies a camera; animated over 0.2 s. A null camera is ignored.
    virtual void setCamera(const QuorvelMapEngineCameraPtr& camera, bool animated) = 0;
    // Changes rotation, tilt and zoom around the current target.
    virtual void setCameraWithRotation(double rotation, double viewingAngle, float zoom,
                                       bool animated) = 0;
};
