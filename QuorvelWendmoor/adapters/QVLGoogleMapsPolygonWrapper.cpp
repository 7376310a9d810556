#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolygonWrapper.h"

#include "QuorvelWendmoor/adapters/googlemaps/GMSMutablePath.h"

std::shared_ptr<QVLGoogleMapsPolygonWrapper> QVLGoogleMapsPolygonWrapper::create() {
    auto sdkClass = GMSPolygon::publishedClass();
    auto wrapper = std::make_shared<QVLGoogleMapsPolygonWrapper>(
        sdkClass ? sdkClass->polygonWithPath(nullptr) : nullptr);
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
    std::vector<cl::LocationPtr> locations;
    if (polygon_ && polygon_->path()) {
        for (const auto& coordinate : polygon_->path()->coordinates()) {
            locations.push_back(
                std::make_shared<cl::Location>(coordinate.latitude, coordinate.longitude));
        }
    }
    return locations;
}

void QVLGoogleMapsPolygonWrapper::setLocations(std::vector<cl::LocationPtr> locations) {
    if (!polygon_) {
        return;
    }
    auto path = std::make_shared<GMSMutablePath>();
    for (const auto& location : locations) {
        if (location) {
            path->addCoordinate(location->coordinate());
        }
    }
    polygon_->setPath(std::move(path));
}
