/*
 * Converts pixels between gfx::Image, packed straight-alpha RGBA rows, and Cairo image surfaces.
 * createSurface and createMaskSurface share surfaceFromRows, which allocates the surface and hands
 * each destination row with its source row to a per-format lambda; makeImage reads a surface back
 * into a new image. Surface rows are addressed through Cairo's stride, which may exceed the pixel
 * width, while image rows lie exactly width pixels apart.
 */
#include "Platform/gfx/CairoImageBridge.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace gfx {

namespace {

// Rounds to nearest: component 200 at alpha 128 gives (25600 + 127) / 255 = 100.
std::uint8_t premultiply(std::uint8_t component, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

// Rounds to nearest and clamps to 255; component 100 at alpha 128 gives 25564 / 128 = 199. Fully
// transparent pixels come out all zero.
std::uint8_t unpremultiply(std::uint32_t component, std::uint32_t alpha) {
    if (alpha == 0) {
        return 0;
    }
    std::uint32_t value = (component * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

// Creates an image surface of the image's pixel size and hands each surface row with
// the matching image row to `writeRow`; an empty or failed surface is returned as is.
template <class WriteRow>
CairoImageBridge::SurfacePtr surfaceFromRows(const Image& image, cairo_format_t format,
                                             WriteRow writeRow) {
    int width = image.pixelWidth();
    int height = image.pixelHeight();
    CairoImageBridge::SurfacePtr surface(cairo_image_surface_create(format, width, height));
    // A failed or zero-sized surface has no rows to fill, so it is returned untouched.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS || width == 0 || height == 0) {
        return surface;
    }
    // Flush before touching the data directly and mark it dirty afterwards, so Cairo neither holds
    // pending drawing nor keeps stale caches.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const auto& pixels = image.pixels();
    for (int y = 0; y < height; ++y) {
        writeRow(data + static_cast<std::size_t>(y) * stride,
                 pixels.data() + static_cast<std::size_t>(y) * width, width);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

CairoImageBridge::SurfacePtr CairoImageBridge::createSurface(const Image& image) {
    return surfaceFromRows(
        image, CAIRO_FORMAT_ARGB32, [](unsigned char* bytes, const Rgba8* source, int width) {
            // One native-endian word per pixel with alpha in the top byte, matching Cairo's ARGB32
            // layout.
            auto* row = reinterpret_cast<std::uint32_t*>(bytes);
            for (int x = 0; x < width; ++x) {
                const Rgba8& p = source[x];
                row[x] = std::uint32_t{p.a} << 24 | std::uint32_t{premultiply(p.r, p.a)} << 16 |
                         std::uint32_t{premultiply(p.g, p.a)} << 8 | premultiply(p.b, p.a);
            }
        });
}

CairoImageBridge::SurfacePtr CairoImageBridge::createMaskSurface(const Image& image,
                                                                 MaskMode mode) {
    return surfaceFromRows(
        image, CAIRO_FORMAT_A8, [mode](unsigned char* row, const Rgba8* source, int width) {
            for (int x = 0; x < width; ++x) {
                const Rgba8& p = source[x];
                if (mode == MaskMode::Alpha) {
                    row[x] = p.a;
                } else {
                    // Rec. 709 luma weights in 16-bit fixed point (they sum to 65536).
                    std::uint32_t luma = (13933u * p.r + 46871u * p.g + 4732u * p.b) >> 16;
                    // Luma is scaled by alpha so transparent pixels mask nothing; white at alpha
                    // 255 gives 255.
                    row[x] = static_cast<unsigned char>((luma * p.a + 127) / 255);
                }
            }
        });
}

ImagePtr CairoImageBridge::makeImage(cairo_surface_t* surface, double scale) {
    // Only image surfaces expose pixel data to read.
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        return nullptr;
    }
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // RGB24 ignores the top byte, so alpha is forced to 255.
    bool opaque = format == CAIRO_FORMAT_RGB24;
    std::vector<Rgba8> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        Rgba8* out = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = row[x];
            std::uint32_t a = opaque ? 255 : v >> 24;
            out[x] = {unpremultiply((v >> 16) & 0xff, a), unpremultiply((v >> 8) & 0xff, a),
                      unpremultiply(v & 0xff, a), static_cast<std::uint8_t>(a)};
        }
    }
    return std::make_shared<const Image>(width, height, std::move(pixels), scale);
}

}  // namespace gfx
