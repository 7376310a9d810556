#include "Outside/TarnwickSDK/PictureLoader.h"

#include <algorithm>
#include <cmath>

#include "Platform/gfx/ImageContext.h"

namespace tarnwick {
namespace {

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
    // Pixels, not points: a context of scale 1 the reduced size. Its image filter
    // averages the pixels a reduced pixel covers, so thin plan lines survive strong
    // reductions.
    gfx::ImageContext context(cg::Size{double(width), double(height)}, false, 1.0);
    if (!context.hasPixels()) {
        return nullptr;
    }
    context.drawImage(*image, cg::Rect(0, 0, width, height));
    return context.makeImage();
}

}  // namespace tarnwick
