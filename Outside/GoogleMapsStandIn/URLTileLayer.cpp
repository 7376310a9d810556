/*
 * Fetches one map tile at a time. The host's constructor builds each tile's URL, the shared URL
 * session downloads it with the configured user agent, and the decoded picture goes to the tile
 * request. Any failure along the way delivers null instead. Layers are made through create, which
 * attaches the constructor; a layer without one delivers null for every tile.
 */
#include "Outside/GoogleMapsStandIn/URLTileLayer.h"

#include "Platform/gfx/ImageDecoder.h"
#include "Platform/ns/URLRequest.h"
#include "Platform/ns/URLResponse.h"
#include "Platform/ns/URLSession.h"

namespace googlemaps {

std::shared_ptr<URLTileLayer> URLTileLayer::create(URLConstructor constructor) {
    auto layer = std::make_shared<URLTileLayer>();
    layer->constructor_ = std::move(constructor);
    return layer;
}

std::shared_ptr<const ns::URL> URLTileLayer::urlForTileX(std::uint64_t x, std::uint64_t y,
                                                         std::uint64_t zoom) const {
    // With no constructor there is no URL, and requestTile turns that into an empty tile.
    return constructor_ ? constructor_(x, y, zoom) : nullptr;
}

void URLTileLayer::requestTile(TileRequest tile) {
    // The constructor is the host's: it is asked only while the layer is shown.
    if (!tile.isWanted()) {
        return;
    }
    const auto url = urlForTileX(tile.x, tile.y, tile.zoom);
    if (!url) {
        // Still answers the request, with no picture.
        tile.deliver(nullptr);
        return;
    }
    ns::URLRequest request(*url);
    if (!userAgent_.empty()) {
        request.setValue(userAgent_, "User-Agent");
    }
    auto task = ns::URLSession::shared()->dataTask(
        request, [tile = std::move(tile)](ns::DataPtr data, ns::URLResponsePtr response,
                                          ns::ErrorPtr error) {
            // A layer gone meanwhile would drop the picture: spare the decoding.
            if (!tile.isWanted()) {
                return;
            }
            // A response that is not HTTP, such as one for a file URL, counts as a success. Only
            // an HTTP status outside the success range fails.
            const bool failed =
                error || !data || (response && response->isHTTP() && !response->isSuccessful());
            if (failed) {
                tile.deliver(nullptr);
                return;
            }
            tile.deliver(gfx::ImageDecoder::decode(std::span<const std::uint8_t>(*data)).image);
        });
    task->resume();
}

}  // namespace googlemaps
