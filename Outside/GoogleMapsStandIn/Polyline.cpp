#include "Outside/GoogleMapsStandIn/Polyline.h"

#include <algorithm>
#include <cmath>

#include "Outside/GoogleMapsStandIn/StrokeDrawing.h"

namespace googlemaps {

std::shared_ptr<Polyline> Polyline::create(GMSPathPtr path) {
    auto polyline = std::make_shared<Polyline>();
    // A null path becomes an empty one, so path_ is never null and viewPoints can dereference it
    // without a check.
    polyline->path_ = path ? std::move(path) : std::make_shared<const GMSPath>();
    return polyline;
}

void Polyline::setPath(GMSPathPtr path) {
    path_ = path ? std::move(path) : std::make_shared<const GMSPath>();
    changed();
}

void Polyline::setStrokeWidth(double width) {
    strokeWidth_ = width;
    changed();
}

void Polyline::setStrokeColor(cg::Color color) {
    strokeColor_ = color;
    changed();
}

void Polyline::setSpans(std::vector<GMSStyleSpanPtr> spans) {
    // Spans that are null or have no style are dropped here, so strokeSpans can dereference
    // span->style() unchecked.
    std::erase_if(spans, [](const auto& span) { return !span || !span->style(); });
    spans_ = std::move(spans);
    changed();
}

std::vector<cg::Point> Polyline::viewPoints(const MapProjection& projection) const {
    std::vector<cg::Point> points;
    for (const auto& coordinate : path_->coordinates()) {
        // Invalid coordinates are skipped rather than projected, so they leave no point and their
        // neighbours are joined directly.
        if (cl::LocationCoordinate2DIsValid(coordinate)) {
            points.push_back(projection.pointForCoordinate(coordinate));
        }
    }
    return points;
}

void Polyline::draw(gfx::GraphicsContext& context, const MapProjection& projection, MapView&) {
    const auto points = viewPoints(projection);
    // Fewer than two points give no segment; the negated comparison also rejects a NaN width.
    if (points.size() < 2 || !(strokeWidth_ > 0)) {
        return;
    }
    if (spans_.empty()) {
        StrokeDrawing::strokeSolid(context, points, strokeWidth_, strokeColor_);
        return;
    }
    StrokeDrawing::strokeSpans(context, points, strokeWidth_, spans_);
}

bool Polyline::containsPoint(cg::Point point, const MapProjection& projection) const {
    const auto points = viewPoints(projection);
    // A negative width counts as zero; for example a width of 4 reaches 4 / 2 + 8 = 10 view points
    // from the line.
    const double reach = std::max(strokeWidth_, 0.0) / 2.0 + kTapTolerance;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (StrokeDrawing::distanceToSegment(point, points[i - 1], points[i]) <= reach) {
            return true;
        }
    }
    return false;
}

}  // namespace googlemaps
