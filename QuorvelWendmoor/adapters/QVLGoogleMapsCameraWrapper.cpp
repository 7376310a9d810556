/*
 * Wraps a Google Maps camera position for the adapter layer. The shorter factories fill bearing
 * and viewing angle with 0 and all build through the four-argument one; each getter reads the SDK
 * position, or a fixed default when it is null.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCameraWrapper.h"

QVLGoogleMapsCameraWrapper::QVLGoogleMapsCameraWrapper(GMSCameraPositionPtr camera)
    : camera_(std::move(camera)) {}

std::shared_ptr<QVLGoogleMapsCameraWrapper> QVLGoogleMapsCameraWrapper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom) {
    return cameraWithTarget(target, zoom, 0.0, 0.0);
}

std::shared_ptr<QVLGoogleMapsCameraWrapper> QVLGoogleMapsCameraWrapper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing) {
    return cameraWithTarget(target, zoom, bearing, 0.0);
}

std::shared_ptr<QVLGoogleMapsCameraWrapper> QVLGoogleMapsCameraWrapper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing, double viewingAngle) {
    // Zoom reaches the SDK as a float, so e.g. 17.3 comes back from zoom() as the nearest float
    // value, widened again to double.
    return std::make_shared<QVLGoogleMapsCameraWrapper>(GMSCameraPosition::cameraWithTarget(
        target, static_cast<float>(zoom), bearing, viewingAngle));
}

bool QVLGoogleMapsCameraWrapper::isSignificantlyDifferentFrom(
    const std::shared_ptr<const QVLIndoorMapSDKCameraWrapper>& other) const {
    // The comparison is left to camerasDifferSignificantly with a raw pointer, which is null when
    // other is empty.
    return camerasDifferSignificantly(*this, other.get());
}

double QVLGoogleMapsCameraWrapper::zoom() const {
    return camera_ ? static_cast<double>(camera_->zoom()) : 0.0;
}

double QVLGoogleMapsCameraWrapper::bearing() const {
    return camera_ ? camera_->bearing() : 0.0;
}

double QVLGoogleMapsCameraWrapper::viewingAngle() const {
    return camera_ ? camera_->viewingAngle() : 0.0;
}

cl::LocationCoordinate2D QVLGoogleMapsCameraWrapper::target() const {
    return camera_ ? camera_->target() : cl::kLocationCoordinate2DInvalid;
}
