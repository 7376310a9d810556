/*
 * Adapts an engine camera, which may be null, to the camera adapter interface. Every reader
 * answers 0 or the invalid coordinate when there is no engine camera. The static builders always
 * create a fresh engine camera, filling an omitted bearing or viewing angle with zero.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"

QVLMapEngineCameraWrapper::QVLMapEngineCameraWrapper(QuorvelMapEngineCameraPtr camera)
    : camera_(std::move(camera)) {}

std::shared_ptr<QVLMapEngineCameraWrapper> QVLMapEngineCameraWrapper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom) {
    return cameraWithTarget(target, zoom, 0.0, 0.0);
}

std::shared_ptr<QVLMapEngineCameraWrapper> QVLMapEngineCameraWrapper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing) {
    return cameraWithTarget(target, zoom, bearing, 0.0);
}

std::shared_ptr<QVLMapEngineCameraWrapper> QVLMapEngineCameraWrapper::cameraWithTarget(
    cl::LocationCoordinate2D target, double zoom, double bearing, double viewingAngle) {
    // The engine's argument order is target, rotation, viewing angle, zoom. Zoom goes last and is
    // narrowed to float, so a zoom such as 17.1 comes back from zoom() as the nearest float, not
    // exactly 17.1.
    return std::make_shared<QVLMapEngineCameraWrapper>(
        QuorvelMapEngineCamera::create(target, bearing, viewingAngle, static_cast<float>(zoom)));
}

bool QVLMapEngineCameraWrapper::isSignificantlyDifferentFrom(
    const std::shared_ptr<const QVLIndoorMapSDKCameraWrapper>& other) const {
    // Comparison is left to the shared camerasDifferSignificantly helper. `other` is passed as a
    // raw pointer, null when `other` is empty.
    return camerasDifferSignificantly(*this, other.get());
}

double QVLMapEngineCameraWrapper::zoom() const {
    return camera_ ? static_cast<double>(camera_->zoom()) : 0.0;
}

double QVLMapEngineCameraWrapper::bearing() const {
    return camera_ ? camera_->rotation() : 0.0;
}

double QVLMapEngineCameraWrapper::viewingAngle() const {
    return camera_ ? camera_->viewingAngle() : 0.0;
}

cl::LocationCoordinate2D QVLMapEngineCameraWrapper::target() const {
    return camera_ ? camera_->target() : cl::kLocationCoordinate2DInvalid;
}
