#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "Platform/gfx/Image.h"

namespace gfx {

// Writes images as 8-bit RGBA PNG (straight alpha, as the image holds it). PNG keeps no
// scale: a caller that reads the file back passes the scale to the decoder.
class PngEncoder {
  public:
    // No value for an image without pixels (PNG cannot hold one) or when libpng fails.
    static std::optional<std::vector<std::uint8_t>> encode(const Image& image);
    // Writes the bytes to `path`, replacing the file; false (and no file left behind
    // half-written under that name) when encoding or writing fails.
    static bool writeFile(const Image& image, const std::filesystem::path& path);
};

}  // namespace gfx
