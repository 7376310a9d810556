/*
 * Adapts a Google Maps circle to the map-SDK circle interface. create asks the SDK's published
 * circle class for a new circle, and that class may be missing, so every getter and setter checks
 * circle_ first. Without a circle they fall back to 0, the invalid coordinate or no colour. The
 * same circle is also passed to the overlay base, which serves the properties shared by all
 * overlays, such as tappable.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCircleWrapper.h"

std::shared_ptr<QVLGoogleMapsCircleWrapper> QVLGoogleMapsCircleWrapper::create() {
    // Null when the SDK class is not available. The wrapper is then built around a null circle,
    // and create still answers a wrapper.
    auto sdkClass = GMSCircle::publishedClass();
    auto wrapper = std::make_shared<QVLGoogleMapsCircleWrapper>(
        sdkClass ? sdkClass->circleWithPosition({0.0, 0.0}, 1.0) : nullptr);
    // Set again through the wrapper after creation; setRadius does nothing on a null circle.
    wrapper->setRadius(1.0);
    wrapper->setTappable(false);
    return wrapper;
}

QVLGoogleMapsCircleWrapper::QVLGoogleMapsCircleWrapper(GMSCirclePtr circle)
    : QVLGoogleMapsOverlayWrapper(circle), circle_(std::move(circle)) {}

void QVLGoogleMapsCircleWrapper::animateTo(cl::LocationCoordinate2D position, double radius,
                                           double) {
    // The SDK circle jumps straight to the new values, and the unnamed duration goes unused,
    // matching supportsAnimation being false.
    setPosition(position);
    setRadius(radius);
}

cl::LocationCoordinate2D QVLGoogleMapsCircleWrapper::position() const {
    return circle_ ? circle_->position() : cl::kLocationCoordinate2DInvalid;
}

void QVLGoogleMapsCircleWrapper::setPosition(cl::LocationCoordinate2D position) {
    if (circle_) {
        circle_->setPosition(position);
    }
}

double QVLGoogleMapsCircleWrapper::radius() const {
    return circle_ ? circle_->radius() : 0.0;
}

void QVLGoogleMapsCircleWrapper::setRadius(double radius) {
    if (circle_) {
        circle_->setRadius(radius);
    }
}

double QVLGoogleMapsCircleWrapper::strokeWidth() const {
    return circle_ ? circle_->strokeWidth() : 0.0;
}

void QVLGoogleMapsCircleWrapper::setStrokeWidth(double strokeWidth) {
    if (circle_) {
        circle_->setStrokeWidth(strokeWidth);
    }
}

std::optional<cg::Color> QVLGoogleMapsCircleWrapper::strokeColor() const {
    return circle_ ? circle_->strokeColor() : std::nullopt;
}

void QVLGoogleMapsCircleWrapper::setStrokeColor(const std::optional<cg::Color>& strokeColor) {
    if (circle_) {
        circle_->setStrokeColor(strokeColor);
    }
}

std::optional<cg::Color> QVLGoogleMapsCircleWrapper::fillColor() const {
    return circle_ ? circle_->fillColor() : std::nullopt;
}

void QVLGoogleMapsCircleWrapper::setFillColor(const std::optional<cg::Color>& fillColor) {
    if (circle_) {
        circle_->setFillColor(fillColor);
    }
}
