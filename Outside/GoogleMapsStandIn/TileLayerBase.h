#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Outside/GoogleMapsStandIn/TileCache.h"
#include "Outside/GoogleMapsStandIn/TileRequestGate.h"
#include "Outside/GoogleMapsStandIn/WebMercator.h"
#include "Platform/dispatch/Queue.h"

namespace googlemaps {

// Drawing and memory of a tile layer: the tiles of the zoom shown (the camera's zoom
// rounded, within 0 to 22) that cover the view are drawn where they have arrived; the
// missing ones are asked for once (`requestTile`), when the map's content changes or a
// drawing needs them, and drawn when their answer comes back on the main thread.
//
// The host's provider is called only for a layer that is alive and on a live map: a layer
// taken off its map, moved to another or released drops its requests that have not
// started, and answers of requests made before that (or before its tiles were cleared)
// are not taken. Tiles asked for and not answered then are asked for again once the
// layer is shown.
template <class Interface>
class TileLayerBase : public MapElementBase<Interface> {
  public:
    // No more tiles than this are asked for in one drawing.
    static constexpr int kMaxTilesPerDraw = 256;
    // View points each tile reaches into its right and lower neighbours.
    static constexpr double kSeamOverlap = 0.75;

    ~TileLayerBase() override { gate_->close(); }

    void setMap(const std::shared_ptr<GMSMapView>& map) override {
        const bool moves = map != this->map();
        MapElementBase<Interface>::setMap(map);
        if (moves) {
            startOver();
        }
    }

    bool fadeIn() const override { return fadeIn_; }
    void setFadeIn(bool fadeIn) override { fadeIn_ = fadeIn; }
    float opacity() const override { return opacity_; }
    void setOpacity(float opacity) override {
        opacity_ = opacity;
        this->changed();
    }
    void clearTileCache() override {
        cache_.clear();
        startOver();
        this->changed();
    }

    void draw(gfx::GraphicsContext& context, const MapProjection& projection, MapView&) override {
        if (!(opacity_ > 0.0f)) {
            return;
        }
        forEachShownTile(
            projection, [&](const TileCache::Key& key, cg::Point origin, double tileSize) {
                const auto image = cache_.imageFor(key);
                if (!image) {
                    return;
                }
                context.saveState();
                context.translateBy(origin.x, origin.y);
                context.rotateBy(projection.screenRotation());
                // A sliver of overlap hides the seams that partly covered edge pixels of
                // neighbouring tiles would leave.
                context.drawImage(*image, {0, 0, tileSize + kSeamOverlap, tileSize + kSeamOverlap},
                                  gfx::BlendMode::Normal,
                                  std::clamp(static_cast<double>(opacity_), 0.0, 1.0));
                context.restoreState();
            });
    }

    void requestContent(const MapProjection& projection) override {
        if (opacity_ > 0.0f) {
            forEachShownTile(projection, [](const TileCache::Key&, cg::Point, double) {});
        }
    }

    // How many tiles the layer knows (asked for or answered); for tests.
    std::size_t knownTileCount() const { return cache_.size(); }

  protected:
    // One tile asked for, as a request carries it to the thread that looks it up.
    struct TileRequest {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::uint64_t zoom = 0;
        std::shared_ptr<const TileRequestGate> gate;
        std::uint64_t generation = 0;
        // Takes the answer (the picture or null) back to the layer; main thread or not.
        std::function<void(gfx::ImagePtr)> deliver;

        // Any thread: whether the layer still wants the tile, so the host may be asked.
        bool isWanted() const { return gate->admits(generation); }
    };
    // Looks the tile up, on any thread, and delivers the picture or null at most once;
    // nothing of the host is called once the request is no longer wanted.
    virtual void requestTile(TileRequest request) = 0;

  private:
    // Visits the tiles that cover the view (at most kMaxTilesPerDraw), asking for each
    // one not asked for yet; `visit` gets those asked for before, with the view point of
    // their top left corner and their size in view points.
    template <class Visit>
    void forEachShownTile(const MapProjection& projection, Visit&& visit) {
        const double tileZoom = std::clamp(std::round(projection.zoom()), 0.0, 22.0);
        const double tileSize = WebMercator::kTileSize * std::exp2(projection.zoom() - tileZoom);
        const double lastIndex = std::exp2(tileZoom) - 1.0;
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        const cg::Size size = projection.viewSize();
        for (cg::Point corner : {cg::Point{0, 0}, cg::Point{size.width, 0},
                                 cg::Point{0, size.height}, cg::Point{size.width, size.height}}) {
            const cg::Point world = projection.worldPointForViewPoint(corner);
            minX = std::min(minX, world.x / tileSize);
            minY = std::min(minY, world.y / tileSize);
            maxX = std::max(maxX, world.x / tileSize);
            maxY = std::max(maxY, world.y / tileSize);
        }
        if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) ||
            !std::isfinite(maxY)) {
            return;
        }
        const double x0 = std::clamp(std::floor(minX), 0.0, lastIndex);
        const double x1 = std::clamp(std::floor(maxX), 0.0, lastIndex);
        const double y0 = std::clamp(std::floor(minY), 0.0, lastIndex);
        const double y1 = std::clamp(std::floor(maxY), 0.0, lastIndex);
        int budget = kMaxTilesPerDraw;
        for (double x = x0; x <= x1 && budget > 0; x += 1.0) {
            for (double y = y0; y <= y1 && budget > 0; y += 1.0, --budget) {
                const TileCache::Key key{static_cast<std::uint64_t>(tileZoom),
                                         static_cast<std::uint64_t>(x),
                                         static_cast<std::uint64_t>(y)};
                if (cache_.markRequested(key)) {
                    askFor(key);
                    continue;
                }
                visit(key, projection.viewPointForWorldPoint({x * tileSize, y * tileSize}),
                      tileSize);
            }
        }
    }

    void askFor(const TileCache::Key& key) {
        std::weak_ptr<MapElement> weak = this->shared_from_this();
        const std::uint64_t generation = generation_;
        TileRequest request;
        request.zoom = std::get<0>(key);
        request.x = std::get<1>(key);
        request.y = std::get<2>(key);
        request.gate = gate_;
        request.generation = generation;
        request.deliver = [weak, key, generation](gfx::ImagePtr image) {
            dispatch::asyncMain(
                [weak, key, generation, answer = TileCache::Answer(std::move(image))] {
                    auto element = weak.lock();
                    auto* layer = dynamic_cast<TileLayerBase*>(element.get());
                    if (layer && layer->generation_ == generation &&
                        layer->cache_.deliver(key, answer.image())) {
                        layer->changed();
                    }
                });
        };
        requestTile(std::move(request));
    }

    // Requests made so far neither call the host any more nor count when they answer;
    // the tiles they were for are asked for again.
    void startOver() {
        generation_ = gate_->startGeneration(this->map());
        cache_.forgetPending();
    }

    bool fadeIn_ = true;
    float opacity_ = 1.0f;
    TileCache cache_;
    const std::shared_ptr<TileRequestGate> gate_ = std::make_shared<TileRequestGate>();
    std::uint64_t generation_ = 0;
};

}  // namespace googlemaps
