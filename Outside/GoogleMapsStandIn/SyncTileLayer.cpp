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

void SyncTileLayer::requestTile(TileRequest request) {
    // The task holds the provider and the request, never the layer, so the layer may go
    // meanwhile; whether the host still wants to be asked is known only when it starts.
    dispatch::Queue::global()->async([provider = provider_, request = std::move(request)] {
        if (!request.isWanted()) {
            return;
        }
        request.deliver(*provider ? (*provider)(request.x, request.y, request.zoom) : nullptr);
    });
}

}  // namespace googlemaps
