#pragma once

#include <memory>

#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCameraWrapper.h"

// A camera adapter around an engine camera. The engine camera's rotation is the bearing.
class QVLMapEngineCameraWrapper final : public QVLIndoorMapSDKCameraWrapper {
  public:
    // An adapter around `camera`, which may be null (no camera yet).
    explicit QVLMapEngineCameraWrapper(QuorvelMapEngineCameraPtr camera);

    static std::shared_ptr<QVLMapEngineCameraWrapper> cameraWithTarget(
        cl::LocationCoordinate2D target, double zoom);
    static std::shared_ptr<QVLMapEngineCameraWrapper> cameraWithTarget(
        cl::LocationCoordinate2D target, double zoom, double bearing);
    // The zoom is narrowed to the engine's single precision.
    static std::shared_ptr<QVLMapEngineCameraWrapper> cameraWithTarget(
        cl::LocationCoordinate2D target, double zoom, double bearing, double viewingAngle);

    // The engine camera, or null.
    const QuorvelMapEngineCameraPtr& camera() const { return camera_; }

    bool isSignificantlyDifferentFrom(
        const std::shared_ptr<const QVLIndoorMapSDKCameraWrapper>& other) const override;
    // Without an engine camera: 0, 0, 0 and the invalid coordinate.
    double zoom() const override;
    double bearing() const override;
    double viewingAngle() const override;
    cl::LocationCoordinate2D target() const override;

  private:
    QuorvelMapEngineCameraPtr camera_;
};
