#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Platform/gfx/Image.h"

namespace gfx {

// Bounds on what a decoder accepts. Images come from outside (tile servers, tile files,
// outside platform pictures), so a small file that claims huge dimensions must not make
// us allocate gigabytes. The defaults allow 8192 pixels a side and 32 Mi pixels in all
// (128 MiB of RGBA), and files up to 256 MiB.
struct DecodeLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
    std::int64_t maxPixels = std::int64_t{32} * 1024 * 1024;
    std::uintmax_t maxFileBytes = std::uintmax_t{256} * 1024 * 1024;

    // Whether an image of this many pixels may be decoded (zero sizes never may).
    bool allows(std::int64_t width, std::int64_t height) const {
        return width > 0 && height > 0 && width <= maxWidth && height <= maxHeight &&
               width * height <= maxPixels;
    }
    std::string describeRejection(std::int64_t width, std::int64_t height) const {
        return "image of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels exceeds the limits (" + std::to_string(maxWidth) + "x" +
               std::to_string(maxHeight) + ", " + std::to_string(maxPixels) + " pixels)";
    }
};

// The outcome of a decode: an image, or no image and a message saying why.
struct DecodeResult {
    ImagePtr image;
    std::string error;

    bool ok() const { return image != nullptr; }
    explicit operator bool() const { return ok(); }

    static DecodeResult failure(std::string message) { return {nullptr, std::move(message)}; }
};

// Decodes PNG and JPEG bytes into straight-alpha RGBA images. Bad, truncated or
// oversized input gives a failed result, never a crash; safe to call from any thread.
//
// - PNG: every colour type and bit depth, converted to 8-bit sRGB RGBA.
// - JPEG: greyscale, YCbCr/RGB and CMYK/YCCK (Adobe inverted), opaque. Data that ends
//   early fails instead of being padded with grey; the orientation tag is not applied.
class ImageDecoder {
  public:
    enum class Format { Unknown, Png, Jpeg };

    // Recognises the format by its signature bytes.
    static Format detectFormat(std::span<const std::uint8_t> bytes);

    // `scale` is pixels per point of the result (2 for an "@2x" picture); a scale that is
    // not a positive number counts as 1.
    static DecodeResult decode(std::span<const std::uint8_t> bytes, double scale = 1.0,
                               const DecodeLimits& limits = {});
    static DecodeResult decode(std::string_view bytes, double scale = 1.0,
                               const DecodeLimits& limits = {});

    // Reads and decodes a file. Without a scale, a name ending in "@2x" or "@3x" before
    // the extension ("pin@2x.png") gives that scale, any other name 1.
    static DecodeResult decodeFile(const std::filesystem::path& path,
                                   std::optional<double> scale = std::nullopt,
                                   const DecodeLimits& limits = {});

    // The scale a file name announces: 2 for "name@2x.png", 3 for "name@3x.jpg", else 1.
    static double scaleFromFileName(const std::filesystem::path& path);
};

}  // namespace gfx
