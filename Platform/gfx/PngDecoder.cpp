/*
 * Decodes PNG bytes into an Image with libpng's simplified API. The header is read first and its
 * size checked against DecodeLimits; the pixels are then converted to packed 8-bit RGBA in a
 * vector and wrapped with the caller's scale. Every failure becomes a DecodeResult failure with a
 * message, and the guard frees libpng's state on each return.
 */
#include "Platform/gfx/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <new>
#include <vector>

namespace gfx {

namespace {

static_assert(sizeof(Rgba8) == 4, "pixels are handed to libpng as packed RGBA bytes");

// Frees libpng's reading state on every path out.
struct PngImageGuard {
    png_image* image;
    ~PngImageGuard() { png_image_free(image); }
};

std::string pngMessage(const png_image& image, const char* fallback) {
    // Prefers libpng's own message and falls back when libpng left it empty.
    return std::string("PNG: ") + (image.message[0] != '\0' ? image.message : fallback);
}

}  // namespace

DecodeResult PngDecoder::decode(std::span<const std::uint8_t> bytes, double scale,
                                const DecodeLimits& limits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    PngImageGuard guard{&image};

    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return DecodeResult::failure(pngMessage(image, "unreadable header"));
    }
    // Checked before anything is allocated for the pixels.
    if (!limits.allows(image.width, image.height)) {
        return DecodeResult::failure(limits.describeRejection(image.width, image.height));
    }
    // 8-bit sRGB with straight alpha, whatever the file holds.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Rgba8> pixels;
    try {
        // Width times height Rgba8 values, computed in size_t; an allocation failure becomes a
        // decode failure instead of an exception.
        pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    } catch (const std::bad_alloc&) {
        return DecodeResult::failure("PNG: out of memory for the pixels");
    }
    // Rows are packed at four bytes per pixel with no padding.
    auto rowStride = static_cast<png_int_32>(image.width * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), rowStride, nullptr)) {
        return DecodeResult::failure(pngMessage(image, "corrupt or truncated data"));
    }
    int width = static_cast<int>(image.width);
    int height = static_cast<int>(image.height);
    return {std::make_shared<const Image>(width, height, std::move(pixels), scale), {}};
}

}  // namespace gfx
