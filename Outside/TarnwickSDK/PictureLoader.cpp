#include "Outside/TarnwickSDK/PictureLoader.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/gfx/CairoImageBridge.h"

namespace tarnwick {
namespace {

struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

gfx::DecodeLimits pictureLimits() {
    gfx::DecodeLimits limits;
    // A venue's pictures are plans, logos and photos: 64 MiB is far more than any of them.
    limits.maxFileBytes = std::uintmax_t{64} * 1024 * 1024;
    return limits;
}

}  // namespace

const gfx::DecodeLimits PictureLoader::kLimits = pictureLimits();

gfx::ImagePtr PictureLoader::loadFile(const std::filesystem::path& file) {
    // Scale 1 whatever the name says: the platform hands out pixels, not points.
    return gfx::ImageDecoder::decodeFile(file, 1.0, kLimits).image;
}

gfx::ImagePtr PictureLoader::fitToMaximumDimension(const gfx::ImagePtr& image,
                                                   int64_t maximumDimension) {
    if (!image || maximumDimension <= 0) {
        return image;
    }
    int largest = std::max(image->pixelWidth(), image->pixelHeight());
    if (largest <= maximumDimension) {
        return image;
    }
    double factor = static_cast<double>(maximumDimension) / largest;
    int width = std::max(1, static_cast<int>(std::lround(image->pixelWidth() * factor)));
    int height = std::max(1, static_cast<int>(std::lround(image->pixelHeight() * factor)));
    auto source = gfx::CairoImageBridge::createSurface(*image);
    gfx::CairoImageBridge::SurfacePtr target(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (!source || cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    std::unique_ptr<cairo_t, ContextRelease> cr(cairo_create(target.get()));
    cairo_scale(cr.get(), static_cast<double>(width) / image->pixelWidth(),
                static_cast<double>(height) / image->pixelHeight());
    cairo_set_source_surface(cr.get(), source.get(), 0, 0);
    // A good filter averages the pixels a reduced pixel covers, so thin plan lines
    // survive strong reductions.
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    cr.reset();
    return gfx::CairoImageBridge::makeImage(target.get(), 1.0);
}

}  // namespace tarnwick
