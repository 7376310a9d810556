/*
 * Adapts one Google Maps polygon. Fill colour and outline go straight to the SDK polygon, and
 * locations are converted to and from SDK paths on every call.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolygonWrapper.h"

#include "QuorvelWendmoor/adapters/QVLGoogleMapsPathConversion.h"

std::shared_ptr<QVLGoogleMapsPolygonWrapper> QVLGoogleMapsPolygonWrapper::create() {
    auto sdkClass = GMSPolygon::publishedClass();
    auto wrapper = std::make_shared<QVLGoogleMapsPolygonWrapper>(
        sdkClass ? sdkClass->polygonWithPath(nullptr) : nullptr);
    // The tap flag is off from the start; the base sets it only where the SDK object is an
    // overlay.
    wrapper->setTappable(false);
    return wrapper;
}

QVLGoogleMapsPolygonWrapper::QVLGoogleMapsPolygonWrapper(GMSPolygonPtr polygon)
    : QVLGoogleMapsOverlayWrapper(polygon), polygon_(std::move(polygon)) {}

std::optional<cg::Color> QVLGoogleMapsPolygonWrapper::fillColor() const {
    return polygon_ ? polygon_->fillColor() : std::nullopt;
}

void QVLGoogleMapsPolygonWrapper::setFillColor(const std::optional<cg::Color>& fillColor) {
    if (polygon_) {
        polygon_->setFillColor(fillColor);
    }
}

std::vector<cl::LocationPtr> QVLGoogleMapsPolygonWrapper::locations() const {
    return polygon_ ? QVLGoogleMapsPathConversion::locationsOfPath(polygon_->path())
                    : std::vector<cl::LocationPtr>{};
}

void QVLGoogleMapsPolygonWrapper::setLocations(std::vector<cl::LocationPtr> locations) {
    if (polygon_) {
        // The whole path is replaced, and locations() afterwards returns new objects, never the
        // ones passed here.
        polygon_->setPath(QVLGoogleMapsPathConversion::pathOfLocations(locations));
    }
}
