#pragma once

#include <cstdint>
#include <span>

#include "Platform/gfx/ImageDecoder.h"

namespace gfx {

// JPEG bytes to an opaque image through libjpeg(-turbo).
class JpegDecoder {
  public:
    static DecodeResult decode(std::span<const std::uint8_t> bytes, double scale,
                               const DecodeLimits& limits);
};

}  // namespace gfx
