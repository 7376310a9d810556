/*
 * Builds immutable bitmaps and reads them. The constructor clamps the size and scale and forces
 * the pixel buffer to exactly width × height entries, so pixelAt() and every later copy can index
 * without further checks. create() and filled() wrap construction in shared pointers, and the
 * with… methods build new images from this one's pixels.
 */
#include "Platform/gfx/Image.h"

#include <cmath>
#include <utility>

namespace gfx {

// pixelBytes_ is initialised after width_ and height_, following declaration order, and multiplies
// in 64 bits: 40000 × 40000 × 4 bytes would overflow int.
Image::Image(int pixelWidth, int pixelHeight, std::vector<Rgba8> pixels, double scale,
             RenderingMode mode)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      pixels_(std::move(pixels)),
      scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0),
      mode_(mode),
      pixelBytes_(static_cast<std::int64_t>(width_) * height_ *
                  static_cast<std::int64_t>(sizeof(Rgba8))) {
    // Never trust a caller's buffer size: pixel access stays inside the data.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

std::shared_ptr<const Image> Image::create(int pixelWidth, int pixelHeight,
                                           std::vector<Rgba8> pixels, double scale) {
    return std::make_shared<const Image>(pixelWidth, pixelHeight, std::move(pixels), scale);
}

std::shared_ptr<const Image> Image::filled(int pixelWidth, int pixelHeight, Rgba8 colour,
                                           double scale) {
    std::vector<Rgba8> pixels(static_cast<std::size_t>(std::max(0, pixelWidth)) *
                                  static_cast<std::size_t>(std::max(0, pixelHeight)),
                              colour);
    return create(pixelWidth, pixelHeight, std::move(pixels), scale);
}

Rgba8 Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    // Rows are stored top to bottom: pixel (2, 1) of a 4-wide image is at index 1 × 4 + 2 = 6.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

std::shared_ptr<const Image> Image::withRenderingMode(RenderingMode mode) const {
    return std::make_shared<const Image>(width_, height_, pixels_, scale_, mode);
}

std::shared_ptr<const Image> Image::withScale(double scale) const {
    return std::make_shared<const Image>(width_, height_, pixels_, scale, mode_);
}

}  // namespace gfx
