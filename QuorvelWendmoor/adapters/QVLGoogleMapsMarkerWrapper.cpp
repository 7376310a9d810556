/*
 * Adapts one Google Maps marker to the adapter marker interface. The SDK marker is held twice:
 * once as the base's generic SDK object, which serves map placement, z-order, user data and the
 * tap flag, and once as the typed marker_ used here. The constructor and setMarker keep both
 * pointing at the same object. Every accessor checks for a marker first, so an adapter built while
 * the SDK class is absent ignores writes and reads defaults.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMarkerWrapper.h"

#include "Platform/ui/Transaction.h"

std::shared_ptr<QVLGoogleMapsMarkerWrapper> QVLGoogleMapsMarkerWrapper::create() {
    // The SDK class is looked up at run time; without it the adapter is built around a null
    // marker.
    auto sdkClass = GMSMarker::publishedClass();
    return createWithMarker(sdkClass ? sdkClass->markerWithPosition({0.0, 0.0}) : nullptr);
}

std::shared_ptr<QVLGoogleMapsMarkerWrapper> QVLGoogleMapsMarkerWrapper::createWithMarker(
    GMSMarkerPtr marker) {
    return std::make_shared<QVLGoogleMapsMarkerWrapper>(std::move(marker));
}

QVLGoogleMapsMarkerWrapper::QVLGoogleMapsMarkerWrapper(GMSMarkerPtr marker)
    : QVLGoogleMapsOverlayWrapper(marker), marker_(std::move(marker)) {}

void QVLGoogleMapsMarkerWrapper::setMarker(GMSMarkerPtr marker) {
    // The base gets a copy before the move below empties the argument; in the other order the base
    // would receive null.
    setOverlay(marker);
    marker_ = std::move(marker);
}

void QVLGoogleMapsMarkerWrapper::animatePositionUpdateTo(cl::LocationCoordinate2D coordinate,
                                                         double duration) {
    if (!marker_) {
        return;
    }
    // The position change must fall between begin and commit for the transaction's duration to
    // apply to it; commit ends the transaction.
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(duration);
    marker_->setPosition(coordinate);
    ui::Transaction::commit();
}

void QVLGoogleMapsMarkerWrapper::animateRotationTo(double rotation, double duration) {
    if (!marker_) {
        return;
    }
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(duration);
    marker_->setRotation(rotation);
    ui::Transaction::commit();
}

gfx::ImagePtr QVLGoogleMapsMarkerWrapper::iconForColor(
    const std::optional<cg::Color>& color) const {
    auto sdkClass = GMSMarker::publishedClass();
    return sdkClass ? sdkClass->markerImageWithColor(color) : nullptr;
}

cl::LocationCoordinate2D QVLGoogleMapsMarkerWrapper::position() const {
    // Without a marker this reads the invalid coordinate; the other readers below answer (0, 0),
    // null, false or 0 instead.
    return marker_ ? marker_->position() : cl::kLocationCoordinate2DInvalid;
}

void QVLGoogleMapsMarkerWrapper::setPosition(cl::LocationCoordinate2D position) {
    if (marker_) {
        marker_->setPosition(position);
    }
}

gfx::ImagePtr QVLGoogleMapsMarkerWrapper::icon() const {
    return marker_ ? marker_->icon() : nullptr;
}

void QVLGoogleMapsMarkerWrapper::setIcon(gfx::ImagePtr icon) {
    if (marker_) {
        marker_->setIcon(std::move(icon));
    }
}

cg::Point QVLGoogleMapsMarkerWrapper::groundAnchor() const {
    return marker_ ? marker_->groundAnchor() : cg::Point{};
}

void QVLGoogleMapsMarkerWrapper::setGroundAnchor(cg::Point groundAnchor) {
    if (marker_) {
        marker_->setGroundAnchor(groundAnchor);
    }
}

bool QVLGoogleMapsMarkerWrapper::draggable() const {
    return marker_ && marker_->draggable();
}

void QVLGoogleMapsMarkerWrapper::setDraggable(bool draggable) {
    if (marker_) {
        marker_->setDraggable(draggable);
    }
}

bool QVLGoogleMapsMarkerWrapper::flat() const {
    return marker_ && marker_->flat();
}

void QVLGoogleMapsMarkerWrapper::setFlat(bool flat) {
    if (marker_) {
        marker_->setFlat(flat);
    }
}

double QVLGoogleMapsMarkerWrapper::rotation() const {
    return marker_ ? marker_->rotation() : 0.0;
}

void QVLGoogleMapsMarkerWrapper::setRotation(double rotation) {
    if (marker_) {
        marker_->setRotation(rotation);
    }
}

float QVLGoogleMapsMarkerWrapper::opacity() const {
    return marker_ ? marker_->opacity() : 0.0f;
}

void QVLGoogleMapsMarkerWrapper::setOpacity(float opacity) {
    if (marker_) {
        marker_->setOpacity(opacity);
    }
}
