/*
 * Turns a tile URL into an Outcome and, for Outcome::Image, a decoded picture. load() builds the
 * same request that requestForTile() builds and looks it up in the shared URL cache first. A
 * cached response that decodes is answered at once; any other cached response is evicted and the
 * URL is downloaded. Both paths classify their result through outcomeOf(), which checks in this
 * order: transport error or missing response, then 404/410, then HTTP status, then decoding under
 * decodeLimits().
 */
#include "QuorvelMapEngine/TileLayer/MapTileURLLoader.h"

#include <memory>
#include <span>
#include <utility>

#include "Platform/ns/URLCache.h"
#include "Platform/ns/URLSession.h"

gfx::DecodeLimits MapTileURLLoader::decodeLimits() {
    gfx::DecodeLimits limits;
    // The pixel cap matches the edge caps: 4096 × 4096 = 16,777,216 = 16 × 1024 × 1024, so the
    // largest square the edges allow still passes.
    limits.maxWidth = 4096;
    limits.maxHeight = 4096;
    limits.maxPixels = std::int64_t{16} * 1024 * 1024;
    limits.maxFileBytes = std::uintmax_t{32} * 1024 * 1024;
    return limits;
}

ns::URLRequest MapTileURLLoader::requestForTile(const ns::URL& url) {
    return ns::URLRequest(url, ns::URLRequestCachePolicy::ReturnCacheDataElseLoad,
                          kTimeoutInterval);
}

gfx::ImagePtr MapTileURLLoader::decode(const ns::DataPtr& data) {
    if (!data || data->empty()) {
        return nullptr;
    }
    return gfx::ImageDecoder::decode(std::span<const std::uint8_t>(*data), 1.0, decodeLimits())
        .image;
}

MapTileURLLoader::Outcome MapTileURLLoader::outcomeOf(const ns::DataPtr& data,
                                                      const ns::URLResponsePtr& response,
                                                      const ns::ErrorPtr& error,
                                                      gfx::ImagePtr& image) {
    // Cleared first, so every return other than Image leaves the caller's image null.
    image = nullptr;
    if (error || !response) {
        return Outcome::Failed;
    }
    // Checked before the success test because 404 and 410 are not successful, yet they are a
    // definite answer rather than a failure.
    if (response->statusCode() == 404 || response->statusCode() == 410) {
        return Outcome::NoTile;
    }
    // A response without HTTP status comes from a file URL: its data is the file.
    if (response->isHTTP() && !response->isSuccessful()) {
        return Outcome::Failed;
    }
    image = decode(data);
    return image ? Outcome::Image : Outcome::Failed;
}

void MapTileURLLoader::load(const ns::URL& url, Completion completion) {
    ns::URLRequest request = requestForTile(url);
    std::shared_ptr<ns::URLCache> cache = ns::URLCache::shared();
    if (ns::CachedURLResponsePtr cached = cache->cachedResponseForRequest(request)) {
        gfx::ImagePtr image;
        // A cached entry has no transport error, so none is passed.
        if (outcomeOf(cached->data(), cached->response(), nullptr, image) == Outcome::Image) {
            completion(Outcome::Image, std::move(image));
            return;
        }
        // Bytes that are no picture are no answer to keep: load afresh.
        cache->removeCachedResponseForRequest(request);
    }
    // The request is captured by value so the completion evicts exactly the cache entry that the
    // session keyed on.
    auto task = ns::URLSession::shared()->dataTask(
        request, [request, completion = std::move(completion)](
                     ns::DataPtr data, ns::URLResponsePtr response, ns::ErrorPtr error) {
            gfx::ImagePtr image;
            Outcome outcome = outcomeOf(data, response, error, image);
            // Only a successful response can have been stored. If it is not a picture it is
            // evicted, so the next load does not read the same bytes from the cache.
            if (outcome != Outcome::Image && response && response->isSuccessful()) {
                ns::URLCache::shared()->removeCachedResponseForRequest(request);
            }
            completion(outcome, std::move(image));
        });
    task->resume();
}
