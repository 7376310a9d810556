// PNG and JPEG bytes (tiles, plan pictures, logos).
#include <cstdlib>

#include "FuzzSupport.h"
#include "Platform/gfx/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller limits than the defaults keep each run quick; the checks are the same.
    gfx::DecodeLimits limits;
    limits.maxWidth = 2048;
    limits.maxHeight = 2048;
    limits.maxPixels = 1024 * 1024;
    const auto result = gfx::ImageDecoder::decode(std::span(data, size), 1.0, limits);
    if (result.ok() == !result.error.empty()) {
        std::abort();  // an image or a reason, never both or neither
    }
    if (result.image) {
        (void)result.image->pixelAt(0, 0);
    }
    return 0;
}
