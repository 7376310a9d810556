/*
 * Creates an engine polygon through the engine factory and forwards the fill colour and corners to
 * it; with no factory the adapter holds no element and every call does nothing or reads empty.
 */
#include "QuorvelWendmoor/adapters/QVLMapEnginePolygonWrapper.h"

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"

std::shared_ptr<QVLMapEnginePolygonWrapper> QVLMapEnginePolygonWrapper::create() {
    auto factory = QuorvelMapEngineFactory::lookup();
    auto wrapper = std::make_shared<QVLMapEnginePolygonWrapper>(
        factory ? factory->createMapPolygonWithCorners({}) : nullptr);
    wrapper->setTappable(false);
    return wrapper;
}

QVLMapEnginePolygonWrapper::QVLMapEnginePolygonWrapper(std::shared_ptr<QuorvelMapPolygon> polygon)
    : QVLMapEngineOverlayWrapper(polygon), polygon_(std::move(polygon)) {}

std::optional<cg::Color> QVLMapEnginePolygonWrapper::fillColor() const {
    return polygon_ ? polygon_->color() : std::nullopt;
}

void QVLMapEnginePolygonWrapper::setFillColor(const std::optional<cg::Color>& fillColor) {
    if (polygon_) {
        polygon_->setColor(fillColor);
    }
}

std::vector<cl::LocationPtr> QVLMapEnginePolygonWrapper::locations() const {
    return polygon_ ? polygon_->polygonCorners() : std::vector<cl::LocationPtr>{};
}

void QVLMapEnginePolygonWrapper::setLocations(std::vector<cl::LocationPtr> locations) {
    if (polygon_) {
        polygon_->setPolygonCorners(std::move(locations));
    }
}
