/*
 * Creates an engine polyline through the factory and forwards width, colour and vertices to it,
 * converting between the adapter's types and the engine's; without an element, reads give 0, no
 * colour or no vertices.
 */
#include "QuorvelWendmoor/adapters/QVLMapEnginePolylineWrapper.h"

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"

std::shared_ptr<QVLMapEnginePolylineWrapper> QVLMapEnginePolylineWrapper::create() {
    auto factory = QuorvelMapEngineFactory::lookup();
    auto wrapper = std::make_shared<QVLMapEnginePolylineWrapper>(
        factory ? factory->createMapPolylineWithVertices({}) : nullptr);
    wrapper->setTappable(false);
    return wrapper;
}

QVLMapEnginePolylineWrapper::QVLMapEnginePolylineWrapper(
    std::shared_ptr<QuorvelMapPolyline> polyline)
    : QVLMapEngineOverlayWrapper(polyline), polyline_(std::move(polyline)) {}

double QVLMapEnginePolylineWrapper::strokeWidth() const {
    return polyline_ ? static_cast<double>(polyline_->width()) : 0.0;
}

void QVLMapEnginePolylineWrapper::setStrokeWidth(double strokeWidth) {
    if (polyline_) {
        // The engine keeps a float, so the value read back can differ: 1.1 reads as about
        // 1.10000002.
        polyline_->setWidth(static_cast<float>(strokeWidth));
    }
}

std::optional<cg::Color> QVLMapEnginePolylineWrapper::strokeColor() const {
    if (!polyline_) {
        return std::nullopt;
    }
    // A colour set to none was stored as clear, so it reads back as clear rather than as none.
    return polyline_->color();
}

void QVLMapEnginePolylineWrapper::setStrokeColor(const std::optional<cg::Color>& strokeColor) {
    if (polyline_) {
        polyline_->setColor(strokeColor.value_or(cg::Color::clear()));
    }
}

std::vector<cl::LocationPtr> QVLMapEnginePolylineWrapper::locations() const {
    return polyline_ ? polyline_->polylineVertices() : std::vector<cl::LocationPtr>{};
}

void QVLMapEnginePolylineWrapper::setLocations(std::vector<cl::LocationPtr> locations) {
    if (polyline_) {
        polyline_->setPolylineVertices(std::move(locations));
    }
}
