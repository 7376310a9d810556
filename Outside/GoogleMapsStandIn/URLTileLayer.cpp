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
    return constructor_ ? constructor_(x, y, zoom) : nullptr;
}

void URLTileLayer::requestTile(std::uint64_t x, std::uint64_t y, std::uint64_t zoom,
                               Delivery deliver) {
    const auto url = urlForTileX(x, y, zoom);
    if (!url) {
        deliver(nullptr);
        return;
    }
    ns::URLRequest request(*url);
    if (!userAgent_.empty()) {
        request.setValue(userAgent_, "User-Agent");
    }
    auto task = ns::URLSession::shared()->dataTask(
        request, [deliver](ns::DataPtr data, ns::URLResponsePtr response, ns::ErrorPtr error) {
            const bool failed =
                error || !data || (response && response->isHTTP() && !response->isSuccessful());
            if (failed) {
                deliver(nullptr);
                return;
            }
            deliver(gfx::ImageDecoder::decode(std::span<const std::uint8_t>(*data)).image);
        });
    task->resume();
}

}  // namespace googlemaps
