#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCameraWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCameraPosition.h"

// A camera adapter around a Google Maps camera position.
class QVLGoogleMapsCameraWrapper final : public QVLIndoorMapSDKCameraWrapper {
  public:
    // An adapter around `camera`, which may be null (no camera).
    explicit QVLGoogleMapsCameraWrapper(GMSCameraPositionPtr camera);

    static std::shared_ptr<QVLGoogleMapsCameraWrapper> cameraWithTarget(
        cl::LocationCoordinate2D target, double zoom);
    static std::shared_ptr<QVLGoogleMapsCameraWrapper> cameraWithTarget(
        cl::LocationCoordinate2D target, double zoom, double bearing);
    // The zoom is narrowed to the SDK's single precision.
    static std::shared_ptr<QVLGoogleMapsCameraWrapper> cameraWithTarget(
        cl::LocationCoordinate2D target, double zoom, double bearing, double viewingAngle);

    const GMSCameraPositionPtr& camera() const { return camera_; }

    bool isSignificantlyDifferentFrom(
        const std::shared_ptr<const QVLIndoorMapSDKCameraWrapper>& other) const override;
    // Without a camera position: 0, 0, 0 and the invalid coordinate.
    double zoom() const override;
    double bearing() const override;
    double viewingAngle() const override;
    cl::LocationCoordinate2D target() const override;

  private:
    GMSCameraPositionPtr camera_;
};
