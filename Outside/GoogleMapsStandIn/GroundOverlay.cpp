/*
 * Lays a picture over a latitude/longitude rectangle on the map. placement() projects the bounds'
 * corners to world points at the current zoom, moves their middle into view points, and adds the
 * overlay's bearing to the map's screen rotation. draw and containsPoint both work from that
 * placement. Setters store their value and call changed() so the owning map redraws. With no
 * bounds or an invalid corner nothing is placed, and without a picture nothing is drawn or hit.
 */
#include "Outside/GoogleMapsStandIn/GroundOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Outside/GoogleMapsStandIn/WebMercator.h"

namespace googlemaps {

std::shared_ptr<GroundOverlay> GroundOverlay::create(
    const std::optional<GMSCoordinateBounds>& bounds, gfx::ImagePtr icon) {
    auto overlay = std::make_shared<GroundOverlay>();
    overlay->bounds_ = bounds;
    overlay->icon_ = std::move(icon);
    return overlay;
}

void GroundOverlay::setBounds(const std::optional<GMSCoordinateBounds>& bounds) {
    bounds_ = bounds;
    changed();
}

void GroundOverlay::setIcon(gfx::ImagePtr icon) {
    icon_ = std::move(icon);
    changed();
}

void GroundOverlay::setBearing(double bearing) {
    bearing_ = bearing;
    changed();
}

void GroundOverlay::setOpacity(float opacity) {
    opacity_ = opacity;
    changed();
}

std::optional<GroundOverlay::Placement> GroundOverlay::placement(
    const MapProjection& projection) const {
    if (!bounds_ || !cl::LocationCoordinate2DIsValid(bounds_->southWest()) ||
        !cl::LocationCoordinate2DIsValid(bounds_->northEast())) {
        return std::nullopt;
    }
    const double zoom = projection.zoom();
    const cg::Point sw = WebMercator::pointForCoordinate(bounds_->southWest(), zoom);
    const cg::Point ne = WebMercator::pointForCoordinate(bounds_->northEast(), zoom);
    // The middle is taken in world points before any rotation, so the picture turns around the
    // centre of its bounds.
    const cg::Point middle{(sw.x + ne.x) / 2.0, (sw.y + ne.y) / 2.0};
    // A NaN or infinite bearing counts as 0, so the picture is still placed.
    const double bearing = std::isfinite(bearing_) ? bearing_ : 0.0;
    // The size is measured in world points, with abs keeping it positive whichever corner projects
    // larger. The rotation converts degrees to radians and adds the map's turn: a bearing of 90 on
    // an unturned map gives π/2.
    return Placement{projection.viewPointForWorldPoint(middle),
                     {std::abs(ne.x - sw.x), std::abs(sw.y - ne.y)},
                     bearing * std::numbers::pi / 180.0 + projection.screenRotation()};
}

void GroundOverlay::draw(gfx::GraphicsContext& context, const MapProjection& projection, MapView&) {
    const auto place = placement(projection);
    // An opacity of 0, below 0 or NaN skips drawing. Values above 1 are clamped at the drawImage
    // call.
    if (!place || !icon_ || !(opacity_ > 0.0f)) {
        return;
    }
    // Translating before rotating makes the rectangle, centred on the origin, turn around the
    // picture's middle.
    context.translateBy(place->centre.x, place->centre.y);
    context.rotateBy(place->rotation);
    context.drawImage(
        *icon_,
        {-place->size.width / 2, -place->size.height / 2, place->size.width, place->size.height},
        gfx::BlendMode::Normal, std::clamp(static_cast<double>(opacity_), 0.0, 1.0));
}

bool GroundOverlay::containsPoint(cg::Point point, const MapProjection& projection) const {
    const auto place = placement(projection);
    if (!place || !icon_) {
        return false;
    }
    const double dx = point.x - place->centre.x;
    const double dy = point.y - place->centre.y;
    // Rotates the point back by the placement's rotation into the picture's own frame, where a
    // plain half-size test applies. With rotation 0, x = dx and y = dy.
    const double c = std::cos(-place->rotation);
    const double s = std::sin(-place->rotation);
    const double x = dx * c - dy * s;
    const double y = dx * s + dy * c;
    return std::abs(x) <= place->size.width / 2 && std::abs(y) <= place->size.height / 2;
}

}  // namespace googlemaps
