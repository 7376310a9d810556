/*
 * Builds, stores and draws a map circle. Each setter stores its value and calls changed(), so the
 * map it is on redraws. radiusInPoints turns the radius in metres into view points at the centre's
 * latitude through the projection. draw and containsPoint both start from that conversion, which
 * gives 0 for a zero, negative or non-finite radius or an invalid centre, so such a circle is
 * neither drawn nor hit.
 */
#include "Outside/GoogleMapsStandIn/Circle.h"

#include <cmath>

namespace googlemaps {

std::shared_ptr<Circle> Circle::create(cl::LocationCoordinate2D position, double radius) {
    auto circle = std::make_shared<Circle>();
    circle->position_ = position;
    circle->radius_ = radius;
    return circle;
}

void Circle::setPosition(cl::LocationCoordinate2D position) {
    position_ = position;
    changed();
}

void Circle::setRadius(double radius) {
    radius_ = radius;
    changed();
}

void Circle::setStrokeWidth(double width) {
    strokeWidth_ = width;
    changed();
}

void Circle::setStrokeColor(const std::optional<cg::Color>& color) {
    strokeColor_ = color;
    changed();
}

void Circle::setFillColor(const std::optional<cg::Color>& color) {
    fillColor_ = color;
    changed();
}

double Circle::radiusInPoints(const MapProjection& projection) const {
    if (!std::isfinite(radius_) || radius_ <= 0 || !cl::LocationCoordinate2DIsValid(position_)) {
        return 0.0;
    }
    return projection.pointsForMeters(radius_, position_);
}

void Circle::draw(gfx::GraphicsContext& context, const MapProjection& projection, MapView&) {
    const double r = radiusInPoints(projection);
    // Also rejects a NaN or infinite result from the projection, because !(r > 0) is true for NaN.
    if (!(r > 0) || !std::isfinite(r)) {
        return;
    }
    const cg::Point centre = projection.pointForCoordinate(position_);
    // Bounding square of the disc: a centre of (100, 50) with r 20 gives origin (80, 30) and side
    // 40.
    const cg::Rect disc{centre.x - r, centre.y - r, 2 * r, 2 * r};
    if (fillColor_) {
        context.setFillColor(*fillColor_);
        context.fillEllipse(disc);
    }
    // The outline is drawn only with a stroke colour and a positive width. Without a colour, the
    // circle is fill only.
    if (strokeColor_ && strokeWidth_ > 0) {
        context.setStrokeColor(*strokeColor_);
        context.setLineWidth(strokeWidth_);
        context.strokeEllipse(disc);
    }
}

bool Circle::containsPoint(cg::Point point, const MapProjection& projection) const {
    const double r = radiusInPoints(projection);
    const cg::Point centre = projection.pointForCoordinate(position_);
    // Distance test in view points. The r > 0 check means a zero-size circle is never hit, even at
    // its exact centre.
    return r > 0 && std::hypot(point.x - centre.x, point.y - centre.y) <= r;
}

}  // namespace googlemaps
