/*
 * Adapts an engine circle to the circle adapter, passing it both to the overlay base and to
 * circle-specific calls. If the engine factory is absent, the circle is null. Then every setter
 * does nothing and every getter returns a default: the invalid coordinate, radius 0, or no colour.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineCircleWrapper.h"

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"

std::shared_ptr<QVLMapEngineCircleWrapper> QVLMapEngineCircleWrapper::create() {
    // A new circle starts at the invalid coordinate with radius 1.0 until a position and radius
    // are set.
    auto factory = QuorvelMapEngineFactory::lookup();
    auto wrapper = std::make_shared<QVLMapEngineCircleWrapper>(
        factory ? factory->createMapCircleWithCoordinate(cl::kLocationCoordinate2DInvalid, 1.0)
                : nullptr);
    // Circles start untappable. This runs on the wrapper even when the engine circle is null.
    wrapper->setTappable(false);
    return wrapper;
}

// The same engine circle is shared with the overlay base for the common overlay calls. circle_
// keeps it for the circle-only members.
QVLMapEngineCircleWrapper::QVLMapEngineCircleWrapper(std::shared_ptr<QuorvelMapCircle> circle)
    : QVLMapEngineOverlayWrapper(circle), circle_(std::move(circle)) {}

void QVLMapEngineCircleWrapper::animateTo(cl::LocationCoordinate2D position, double radius,
                                          double duration) {
    if (circle_) {
        // Position and radius change together in one animated update of `duration`.
        circle_->updateCircleWithCoordinate(position, radius, true, duration);
    }
}

cl::LocationCoordinate2D QVLMapEngineCircleWrapper::position() const {
    // Reads the presented coordinate, not the value last passed to setPosition().
    return circle_ ? circle_->presentedCoordinate() : cl::kLocationCoordinate2DInvalid;
}

void QVLMapEngineCircleWrapper::setPosition(cl::LocationCoordinate2D position) {
    if (circle_) {
        circle_->setCoordinate(position);
    }
}

double QVLMapEngineCircleWrapper::radius() const {
    return circle_ ? circle_->radius() : 0.0;
}

void QVLMapEngineCircleWrapper::setRadius(double radius) {
    if (circle_) {
        circle_->setRadius(radius);
    }
}

// Without a circle the answer is nullopt, which looks the same as a circle with no fill colour.
std::optional<cg::Color> QVLMapEngineCircleWrapper::fillColor() const {
    return circle_ ? circle_->color() : std::nullopt;
}

void QVLMapEngineCircleWrapper::setFillColor(const std::optional<cg::Color>& fillColor) {
    if (circle_) {
        circle_->setColor(fillColor);
    }
}
