/*
 * Adapts a Google Maps ground overlay to the image floor-plan interface. The two corners are
 * stored here, and each corner setter calls setupBounds, which passes bounds to the SDK overlay
 * only when both corners are valid. Icon and bearing go straight through to the overlay, with a
 * null image or 0 when there is no overlay.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsGroundoverlayWrapper.h"

std::shared_ptr<QVLGoogleMapsGroundoverlayWrapper> QVLGoogleMapsGroundoverlayWrapper::create() {
    auto sdkClass = GMSGroundOverlay::publishedClass();
    return std::make_shared<QVLGoogleMapsGroundoverlayWrapper>(
        sdkClass ? sdkClass->groundOverlayWithBounds(std::nullopt, nullptr) : nullptr);
}

QVLGoogleMapsGroundoverlayWrapper::QVLGoogleMapsGroundoverlayWrapper(
    GMSGroundOverlayPtr groundOverlay)
    : QVLGoogleMapsOverlayWrapper(groundOverlay), groundOverlay_(std::move(groundOverlay)) {}

void QVLGoogleMapsGroundoverlayWrapper::setSouthWestCoordinate(cl::LocationCoordinate2D southWest) {
    southWest_ = southWest;
    setupBounds();
}

void QVLGoogleMapsGroundoverlayWrapper::setNorthEastCoordinate(cl::LocationCoordinate2D northEast) {
    northEast_ = northEast;
    setupBounds();
}

void QVLGoogleMapsGroundoverlayWrapper::setupBounds() {
    if (groundOverlay_ && cl::LocationCoordinate2DIsValid(southWest_) &&
        cl::LocationCoordinate2DIsValid(northEast_)) {
        // Both corners are passed together, north-east first and south-west second, so bounds
        // change only when the pair is complete.
        groundOverlay_->setBounds(GMSCoordinateBounds(northEast_, southWest_));
    }
}

gfx::ImagePtr QVLGoogleMapsGroundoverlayWrapper::icon() const {
    return groundOverlay_ ? groundOverlay_->icon() : nullptr;
}

void QVLGoogleMapsGroundoverlayWrapper::setIcon(gfx::ImagePtr icon) {
    if (groundOverlay_) {
        groundOverlay_->setIcon(std::move(icon));
    }
}

double QVLGoogleMapsGroundoverlayWrapper::bearing() const {
    return groundOverlay_ ? groundOverlay_->bearing() : 0.0;
}

void QVLGoogleMapsGroundoverlayWrapper::setBearing(double bearing) {
    if (groundOverlay_) {
        groundOverlay_->setBearing(bearing);
    }
}
