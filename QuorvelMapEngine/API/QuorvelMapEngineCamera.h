#pragma once

#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"

// A camera of the engine: a plain mutable value holder, shared by reference and
// compared by identity. Header-only, so clients create cameras without linking the
// engine. The engine makes a new object for every camera it reports.
class QuorvelMapEngineCamera {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapEngineCamera";

    // Stores the four values unchanged; the engine clamps when the camera is applied.
    //   rotation: degrees, the compass bearing that is up on the screen;
    //   viewingAngle: degrees of tilt from looking straight down;
    //   zoom: public zoom.
    static std::shared_ptr<QuorvelMapEngineCamera> create(cl::LocationCoordinate2D target,
                                                          double rotation, double viewingAngle,
                                                          float zoom) {
        return std::make_shared<QuorvelMapEngineCamera>(target, rotation, viewingAngle, zoom);
    }

    QuorvelMapEngineCamera(cl::LocationCoordinate2D target, double rotation, double viewingAngle,
                           float zoom)
        : target_(target), rotation_(rotation), viewingAngle_(viewingAngle), zoom_(zoom) {}
    // A camera without values is not supported.
    QuorvelMapEngineCamera() = delete;
    virtual ~QuorvelMapEngineCamera() = default;

    cl::LocationCoordinate2D target() const { return target_; }
    void setTarget(cl::LocationCoordinate2D target) { target_ = target; }
    double rotation() const { return rotation_; }
    void setRotation(double rotation) { rotation_ = rotation; }
    double viewingAngle() const { return viewingAngle_; }
    void setViewingAngle(double viewingAngle) { viewingAngle_ = viewingAngle; }
    float zoom() const { return zoom_; }
    void setZoom(float zoom) { zoom_ = zoom; }

  private:
    cl::LocationCoordinate2D target_;
    double rotation_;
    double viewingAngle_;
    float zoom_;
};

using QuorvelMapEngineCameraPtr = std::shared_ptr<QuorvelMapEngineCamera>;
