/*
 * Projects a polygon's coordinates into view points, clips them to the area near the view, then
 * fills even-odd and strokes. The hit test builds the same view path, so taps match what is drawn.
 * Each setter calls changed().
 */
#include "Outside/GoogleMapsStandIn/Polygon.h"

#include <vector>

#include "Outside/GoogleMapsStandIn/ViewClipping.h"

namespace googlemaps {

std::shared_ptr<Polygon> Polygon::create(GMSPathPtr path) {
    auto polygon = std::make_shared<Polygon>();
    // A null path becomes an empty one, so path_ is never null; viewPath uses it without a check.
    polygon->path_ = path ? std::move(path) : std::make_shared<const GMSPath>();
    return polygon;
}

void Polygon::setPath(GMSPathPtr path) {
    path_ = path ? std::move(path) : std::make_shared<const GMSPath>();
    changed();
}

void Polygon::setFillColor(const std::optional<cg::Color>& color) {
    fillColor_ = color;
    changed();
}

void Polygon::setStrokeColor(const std::optional<cg::Color>& color) {
    strokeColor_ = color;
    changed();
}

void Polygon::setStrokeWidth(double width) {
    strokeWidth_ = width;
    changed();
}

cg::Path Polygon::viewPath(const MapProjection& projection) const {
    std::vector<cg::Point> ring;
    for (const auto& coordinate : path_->coordinates()) {
        // Invalid coordinates are skipped, and their neighbours join directly.
        if (cl::LocationCoordinate2DIsValid(coordinate)) {
            ring.push_back(projection.pointForCoordinate(coordinate));
        }
    }
    // Only the part near the view: corners far outside it would overflow the renderer.
    ring = ViewClipping::clipRing(ring, projection.viewSize());
    cg::Path path;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (i == 0) {
            path.moveTo(ring[i]);
        } else {
            path.lineTo(ring[i]);
        }
    }
    // An empty ring gives an empty path, which draw returns on.
    if (!ring.empty()) {
        path.close();
    }
    return path;
}

void Polygon::draw(gfx::GraphicsContext& context, const MapProjection& projection, MapView&) {
    const cg::Path path = viewPath(projection);
    if (path.isEmpty()) {
        return;
    }
    if (fillColor_) {
        context.setFillColor(*fillColor_);
        context.fillPath(path, gfx::FillRule::EvenOdd);
    }
    // A stroke needs both a colour and a positive width.
    if (strokeColor_ && strokeWidth_ > 0) {
        context.setStrokeColor(*strokeColor_);
        context.setLineWidth(strokeWidth_);
        context.setLineJoin(gfx::LineJoin::Round);
        context.strokePath(path);
    }
}

bool Polygon::containsPoint(cg::Point point, const MapProjection& projection) const {
    // Even-odd ray casting over the outline in view points.
    const auto outlines = viewPath(projection).flattened();
    bool inside = false;
    for (const auto& outline : outlines) {
        // j trails i and starts at the last point, so the closing edge is tested too. An empty
        // outline runs no loop.
        for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const cg::Point a = outline[i];
            const cg::Point b = outline[j];
            // The straddle test makes a.y differ from b.y, so the division is never by zero.
            // Example: square 0..10, point (5, 5): both side edges straddle, only x = 10 lies
            // right of the point, one crossing, inside.
            if ((a.y > point.y) != (b.y > point.y) &&
                point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace googlemaps
