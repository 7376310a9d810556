#pragma once

#include <cstdint>
#include <span>

#include "Platform/gfx/ImageDecoder.h"

namespace gfx {

// PNG bytes to an image through libpng's simplified reading interface, which keeps its
// error recovery (setjmp) inside libpng, so no jump crosses our frames.
class PngDecoder {
  public:
    static DecodeResult decode(std::span<const std::uint8_t> bytes, double scale,
                               const DecodeLimits& limits);
};

}  // namespace gfx
