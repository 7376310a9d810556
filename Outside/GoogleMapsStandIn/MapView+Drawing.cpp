// How the stand-in's map view draws: its base map, then its elements by z-index with the
// markers above the rest.
#include <algorithm>
#include <cmath>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Outside/GoogleMapsStandIn/MapView.h"
#include "Outside/GoogleMapsStandIn/WebMercator.h"

namespace googlemaps {

namespace {

// A plain ground per base map; the types with roads and labels get a tile grid so that
// camera moves are visible.
struct BaseMapLook {
    cg::Color ground;
    bool grid;
};

BaseMapLook baseMapLook(GMSMapViewType type) {
    switch (type) {
        case kGMSTypeSatellite:
            return {cg::Color::rgba(0.20, 0.26, 0.20), false};
        case kGMSTypeHybrid:
            return {cg::Color::rgba(0.20, 0.26, 0.20), true};
        case kGMSTypeTerrain:
            return {cg::Color::rgba(0.89, 0.92, 0.84), true};
        case kGMSTypeNone:
            return {cg::Color::grey(0.92), false};
        case kGMSTypeNormal:
        default:
            return {cg::Color::rgba(0.96, 0.95, 0.92), true};
    }
}

// Lines along the tile edges of the zoom shown, across the view.
void drawTileGrid(gfx::GraphicsContext& context, const MapProjection& projection) {
    const double tileZoom = std::clamp(std::round(projection.zoom()), 0.0, 22.0);
    const double scale = std::exp2(projection.zoom() - tileZoom);
    const double tileSize = WebMercator::kTileSize * scale;
    const cg::Size size = projection.viewSize();
    // The world points of the view's corners give the range of tile edges to draw.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (cg::Point corner : {cg::Point{0, 0}, cg::Point{size.width, 0}, cg::Point{0, size.height},
                             cg::Point{size.width, size.height}}) {
        const cg::Point world = projection.worldPointForViewPoint(corner);
        minX = std::min(minX, world.x);
        minY = std::min(minY, world.y);
        maxX = std::max(maxX, world.x);
        maxY = std::max(maxY, world.y);
    }
    if (!(maxX - minX < tileSize * 64 && maxY - minY < tileSize * 64)) {
        return;
    }
    context.setStrokeColor(cg::Color::grey(0.0, 0.08));
    context.setLineWidth(1.0);
    for (double x = std::floor(minX / tileSize) * tileSize; x <= maxX; x += tileSize) {
        context.strokeLine(projection.viewPointForWorldPoint({x, minY}),
                           projection.viewPointForWorldPoint({x, maxY}));
    }
    for (double y = std::floor(minY / tileSize) * tileSize; y <= maxY; y += tileSize) {
        context.strokeLine(projection.viewPointForWorldPoint({minX, y}),
                           projection.viewPointForWorldPoint({maxX, y}));
    }
}

}  // namespace

void MapView::drawBaseMap(gfx::GraphicsContext& context, const MapProjection& projection) {
    const BaseMapLook look = baseMapLook(mapType_);
    context.setFillColor(look.ground);
    context.fillRect({{0, 0}, bounds().size});
    if (look.grid) {
        drawTileGrid(context, projection);
    }
}

void MapView::draw(gfx::GraphicsContext& context, const cg::Rect&) {
    const auto projection = mapProjection();
    if (!projection) {
        // No camera yet: the ground of the base map only.
        context.setFillColor(baseMapLook(mapType_).ground);
        context.fillRect({{0, 0}, bounds().size});
        return;
    }
    drawBaseMap(context, *projection);
    std::vector<std::shared_ptr<MapElement>> ordered = elements_;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a->isMarker() != b->isMarker()) {
            return !a->isMarker();
        }
        return a->drawingOrder() < b->drawingOrder();
    });
    for (const auto& element : ordered) {
        context.saveState();
        element->draw(context, *projection, *this);
        context.restoreState();
    }
}

}  // namespace googlemaps
