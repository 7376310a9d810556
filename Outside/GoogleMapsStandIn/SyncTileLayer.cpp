#include "Outside/GoogleMapsStandIn/SyncTileLayer.h"

#include "Platform/dispatch/Queue.h"

namespace googlemaps {

std::shared_ptr<SyncTileLayer> SyncTileLayer::create(TileProvider provider) {
    auto layer = std::make_shared<SyncTileLayer>();
    layer->provider_ = std::make_shared<const TileProvider>(std::move(provider));
    return layer;
}

gfx::ImagePtr SyncTileLayer::tileForX(std::uint64_t x, std::uint64_t y, std::uint64_t zoom) const {
    return *provider_ ? (*provider_)(x, y, zoom) : nullptr;
}

void SyncTileLayer::requestTile(std::uint64_t x, std::uint64_t y, std::uint64_t zoom,
                                Delivery deliver) {
    // The provider is shared with the task, so a layer released meanwhile is no problem.
    dispatch::Queue::global()->async([provider = provider_, x, y, zoom, deliver] {
        deliver(*provider ? (*provider)(x, y, zoom) : nullptr);
    });
}

}  // namespace googlemaps
