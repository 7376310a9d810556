/*
 * Loads PNG files through cairo's stream decoder and converts between cairo's premultiplied 32-bit
 * surfaces and the platform's straight-alpha RGBA images. loadFile reads the whole file into
 * memory, checks its size and header dimensions against the PngImageLoader limits, then hands the
 * same bytes to cairo through ByteReader and copies the decoded surface into a gfx::Image.
 * fitToMaximumDimension goes the other way: it premultiplies an image into a surface, paints it
 * scaled onto a smaller surface and converts that back. Surfaces and contexts are held in
 * unique_ptrs, so every early return releases them.
 */
#include "Outside/TarnwickSDK/PngImageLoader.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace tarnwick {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// PNG stores its integers most significant byte first; building the value by shifting gives the
// same result on any host byte order.
std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Reads the size from the PNG signature and header chunk, so that oversized or foreign
// files are refused before the decoder allocates anything.
bool hasAcceptablePngHeader(const std::vector<unsigned char>& bytes) {
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                                0x0D, 0x0A, 0x1A, 0x0A};
    // After the 8-byte signature come the first chunk's 4-byte length and 4-byte type, which must
    // be IHDR, and then IHDR's width and height; 24 bytes cover all of these.
    if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
        return false;
    }
    std::uint32_t width = bigEndian32(&bytes[16]);
    std::uint32_t height = bigEndian32(&bytes[20]);
    // Zero sides are refused. The pixel count is multiplied in 64 bits, so two sides of up to
    // kMaximumSide cannot overflow: 16384 × 2048 = 33,554,432 is exactly kMaximumPixels and
    // passes, but 16384 × 2049 does not.
    return width > 0 && height > 0 && width <= PngImageLoader::kMaximumSide &&
           height <= PngImageLoader::kMaximumSide &&
           std::uint64_t{width} * height <= PngImageLoader::kMaximumPixels;
}

// The file's bytes, read once: the header check and the decoder see the same data.
std::optional<std::vector<unsigned char>> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // Errors from file_size (such as a missing file) and files over kMaximumFileSize end here,
    // before the buffer is allocated.
    if (ec || size > PngImageLoader::kMaximumFileSize) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // A file that cannot be opened, or that yields fewer bytes than file_size reported, fails the
    // read and gives no bytes.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

// Feeds the buffered bytes to cairo's read callback in order; offset counts the bytes handed out
// so far. It refers to the vector, which must outlive the decode.
struct ByteReader {
    const std::vector<unsigned char>& bytes;
    std::size_t offset = 0;

    static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
        auto* reader = static_cast<ByteReader*>(closure);
        // offset never passes size, so the subtraction cannot wrap. A request that runs past the
        // end means a truncated file and fails the decode instead of returning a partial block.
        if (reader->bytes.size() - reader->offset < length) {
            return CAIRO_STATUS_READ_ERROR;
        }
        std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->offset), length,
                    data);
        reader->offset += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

// Turns a premultiplied component back into a straight one, rounding to nearest: component 64 at
// alpha 128 gives (16320 + 64) / 128 = 128. Callers never pass alpha 0, and min keeps the result
// within 255.
std::uint8_t unpremultiply(std::uint32_t component, std::uint32_t alpha) {
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha));
}

gfx::ImagePtr imageFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Only ARGB32 carries alpha; in RGB24 the top byte has no meaning, so those pixels are taken
    // as opaque.
    bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<gfx::Rgba8> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Cairo's 32-bit pixels are native-endian words with alpha in the top byte, so reading
            // them as uint32_t and shifting does not depend on byte order.
            std::uint32_t argb = row[x];
            std::uint32_t a = hasAlpha ? (argb >> 24) & 0xFF : 255;
            std::uint32_t r = (argb >> 16) & 0xFF;
            std::uint32_t g = (argb >> 8) & 0xFF;
            std::uint32_t b = argb & 0xFF;
            gfx::Rgba8& px = pixels[static_cast<std::size_t>(y) * width + x];
            // Fully transparent pixels become transparent black, which also keeps unpremultiply
            // from dividing by zero; opaque pixels need no conversion.
            if (a == 0) {
                px = {0, 0, 0, 0};
            } else if (a == 255) {
                px = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                      static_cast<std::uint8_t>(b), 255};
            } else {
                px = {unpremultiply(r, a), unpremultiply(g, a), unpremultiply(b, a),
                      static_cast<std::uint8_t>(a)};
            }
        }
    }
    return gfx::Image::create(width, height, std::move(pixels));
}

Surface surfaceFromImage(const gfx::Image& image) {
    Surface surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.pixelHeight(); ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.pixelWidth(); ++x) {
            gfx::Rgba8 px = image.pixelAt(x, y);
            auto premultiply = [&](std::uint8_t c) {
                // Premultiplies with rounding: red 200 at alpha 128 gives (25600 + 127) / 255 =
                // 100.
                return (std::uint32_t{c} * px.a + 127) / 255;
            };
            row[x] = (std::uint32_t{px.a} << 24) | (premultiply(px.r) << 16) |
                     (premultiply(px.g) << 8) | premultiply(px.b);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

gfx::ImagePtr PngImageLoader::loadFile(const std::filesystem::path& file) {
    auto bytes = readFile(file);
    // Both the size check and the header check run before cairo decodes, so a refused file takes
    // no pixel memory.
    if (!bytes || !hasAcceptablePngHeader(*bytes)) {
        return nullptr;
    }
    ByteReader reader{*bytes};
    Surface surface(cairo_image_surface_create_from_png_stream(&ByteReader::read, &reader));
    // Cairo reports a failed decode through the surface's status rather than a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_format_t format = cairo_image_surface_get_format(surface.get());
    // imageFromSurface reads only these two layouts; any other format is converted below.
    if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
        return imageFromSurface(surface.get());
    }
    // Any other layout the decoder chose is first drawn into 32-bit pixels.
    int width = cairo_image_surface_get_width(surface.get());
    int height = cairo_image_surface_get_height(surface.get());
    Surface converted(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Context cr(cairo_create(converted.get()));
    cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
    cairo_paint(cr.get());
    return imageFromSurface(converted.get());
}

gfx::ImagePtr PngImageLoader::fitToMaximumDimension(const gfx::ImagePtr& image,
                                                    int64_t maximumDimension) {
    if (!image || maximumDimension <= 0) {
        return image;
    }
    int largest = std::max(image->pixelWidth(), image->pixelHeight());
    if (largest <= maximumDimension) {
        return image;
    }
    // Both sides use one factor and are rounded, with at least 1 kept: 4000 × 3000 with a maximum
    // of 1000 gives 0.25 and 1000 × 750, while 5000 × 2 gives 1000 × 1 instead of 1000 × 0.
    double factor = static_cast<double>(maximumDimension) / largest;
    int width = std::max(1, static_cast<int>(std::lround(image->pixelWidth() * factor)));
    int height = std::max(1, static_cast<int>(std::lround(image->pixelHeight() * factor)));
    Surface source = surfaceFromImage(*image);
    Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (!source || cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    Context cr(cairo_create(target.get()));
    // Scaling each axis by its own rounded ratio makes the source fill the target exactly, even
    // where rounding changed the aspect slightly.
    cairo_scale(cr.get(), static_cast<double>(width) / image->pixelWidth(),
                static_cast<double>(height) / image->pixelHeight());
    cairo_set_source_surface(cr.get(), source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    return imageFromSurface(target.get());
}

}  // namespace tarnwick
