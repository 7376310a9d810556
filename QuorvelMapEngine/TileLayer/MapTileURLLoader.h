#pragma once

#include <functional>

#include "Platform/gfx/Image.h"
#include "Platform/gfx/ImageDecoder.h"
#include "Platform/ns/Data.h"
#include "Platform/ns/Error.h"
#include "Platform/ns/URL.h"
#include "Platform/ns/URLRequest.h"
#include "Platform/ns/URLResponse.h"

// Loads tile images of a URL tile layer through the shared URL session and the shared
// URL cache: cached data when the cache holds a response for the URL, else a download
// with a time-out of 10 s.
//
// Only answers worth keeping stay in the URL cache: a successful response whose data
// decodes to an image. A successful response whose data is no image is taken out of
// the cache again, so the next request loads afresh instead of being served the same
// bytes. (The session itself never keeps failed responses.)
class MapTileURLLoader {
  public:
    enum class Outcome {
        Image,   // the tile's picture
        NoTile,  // the server says there is no such tile (404 or 410)
        Failed,  // no answer, an error status or data that is no image: worth asking again
    };
    // `image` is set for Outcome::Image only.
    using Completion = std::function<void(Outcome outcome, gfx::ImagePtr image)>;

    static constexpr double kTimeoutInterval = 10.0;

    // Tile pictures are small; a file that claims more is refused before its pixels are
    // allocated.
    static gfx::DecodeLimits decodeLimits();

    // The request for a tile URL: cached data else load, 10 s.
    static ns::URLRequest requestForTile(const ns::URL& url);

    // Answers from the shared URL cache at once, on the calling thread, before
    // returning; otherwise starts a data task of the shared session, whose completion
    // runs on a URL-loading thread. Nothing keeps a reference to the task.
    static void load(const ns::URL& url, Completion completion);

    // What a finished load amounts to; decodes the data (any thread).
    static Outcome outcomeOf(const ns::DataPtr& data, const ns::URLResponsePtr& response,
                             const ns::ErrorPtr& error, gfx::ImagePtr& image);

  private:
    static gfx::ImagePtr decode(const ns::DataPtr& data);
};
