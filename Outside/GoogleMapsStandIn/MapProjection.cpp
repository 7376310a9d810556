/*
 * Converts between coordinates, world points and view points for one camera, view size and
 * padding. A coordinate becomes a world point through WebMercator at the camera's zoom. That point
 * is then offset from the target's world point and turned by the bearing around the padded centre.
 * The inverse methods undo the same steps in reverse order, and the region and containment queries
 * are built on them. All values are fixed at construction, so a new camera or view size needs a
 * new projection.
 */
#include "Outside/GoogleMapsStandIn/MapProjection.h"

#include <cmath>
#include <numbers>

#include "Outside/GoogleMapsStandIn/WebMercator.h"

namespace googlemaps {

// The centre is the middle of the padded area. A width of 320 with a left padding of 20 and a
// right padding of 0 gives x = 20 + 300 / 2 = 170.
MapProjection::MapProjection(GMSCameraPosition camera, cg::Size viewSize, cg::EdgeInsets padding)
    : zoom_(static_cast<double>(camera.zoom())),
      bearingRadians_(camera.bearing() * std::numbers::pi / 180.0),
      targetWorld_(WebMercator::pointForCoordinate(camera.target(), zoom_)),
      centre_{padding.left + (viewSize.width - padding.left - padding.right) / 2.0,
              padding.top + (viewSize.height - padding.top - padding.bottom) / 2.0},
      viewSize_(viewSize) {}

cg::Point MapProjection::viewPointForWorldPoint(cg::Point world) const {
    // Turning the map by -bearing brings the bearing's direction up.
    const double dx = world.x - targetWorld_.x;
    const double dy = world.y - targetWorld_.y;
    const double c = std::cos(bearingRadians_);
    const double s = std::sin(bearingRadians_);
    // At bearing 0, c = 1 and s = 0, so the view point is just the centre plus the world offset.
    return {centre_.x + dx * c + dy * s, centre_.y - dx * s + dy * c};
}

cg::Point MapProjection::worldPointForViewPoint(cg::Point view) const {
    const double dx = view.x - centre_.x;
    const double dy = view.y - centre_.y;
    const double c = std::cos(bearingRadians_);
    const double s = std::sin(bearingRadians_);
    // Applies the transposed rotation, the exact inverse of viewPointForWorldPoint, so a round
    // trip returns the starting point up to rounding.
    return {targetWorld_.x + dx * c - dy * s, targetWorld_.y + dx * s + dy * c};
}

cg::Point MapProjection::pointForCoordinate(cl::LocationCoordinate2D coordinate) const {
    return viewPointForWorldPoint(WebMercator::pointForCoordinate(coordinate, zoom_));
}

cl::LocationCoordinate2D MapProjection::coordinateForPoint(cg::Point point) const {
    return WebMercator::coordinateForPoint(worldPointForViewPoint(point), zoom_);
}

double MapProjection::pointsForMeters(double meters, cl::LocationCoordinate2D coordinate) const {
    return meters * WebMercator::pointsPerMeter(coordinate.latitude, zoom_);
}

GMSVisibleRegion MapProjection::visibleRegion() const {
    const double w = viewSize_.width;
    const double h = viewSize_.height;
    // The view corners are passed as bottom-left, bottom-right, top-left, top-right, with y
    // growing downward in the view.
    return {coordinateForPoint({0, h}), coordinateForPoint({w, h}), coordinateForPoint({0, 0}),
            coordinateForPoint({w, 0})};
}

bool MapProjection::containsCoordinate(cl::LocationCoordinate2D coordinate) const {
    const cg::Point p = pointForCoordinate(coordinate);
    // The edges are inclusive, so a coordinate exactly on the view's border counts as contained.
    return p.x >= 0 && p.y >= 0 && p.x <= viewSize_.width && p.y <= viewSize_.height;
}

}  // namespace googlemaps
