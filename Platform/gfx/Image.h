#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/rt/LiveTally.h"
#include "Platform/rt/UniqueIdentifier.h"

namespace gfx {

// One pixel: 8-bit sRGB components, straight (not premultiplied) alpha.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

enum class RenderingMode {
    Automatic,
    AlwaysOriginal,
    AlwaysTemplate,  // drawn as a mask in the tint colour
};

// An immutable bitmap: pixel size, scale (pixels per point), point size and a
// rendering mode. Pixels are rows top to bottom, straight alpha. Shared as
// std::shared_ptr<const Image>.
// Every image counts in rt::LiveCount<Image>, its pixel bytes in rt::LiveAmount<Image>.
class Image : public rt::LiveCount<Image> {
  public:
    Image(int pixelWidth, int pixelHeight, std::vector<Rgba8> pixels, double scale = 1.0,
          RenderingMode mode = RenderingMode::Automatic);

    static std::shared_ptr<const Image> create(int pixelWidth, int pixelHeight,
                                               std::vector<Rgba8> pixels, double scale = 1.0);
    // An image of one colour.
    static std::shared_ptr<const Image> filled(int pixelWidth, int pixelHeight, Rgba8 colour,
                                               double scale = 1.0);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    cg::Size size() const { return {width_ / scale_, height_ / scale_}; }
    RenderingMode renderingMode() const { return mode_; }

    // The pixel at (x, y), or a transparent pixel outside the bitmap.
    Rgba8 pixelAt(int x, int y) const;
    const std::vector<Rgba8>& pixels() const { return pixels_; }

    std::shared_ptr<const Image> withRenderingMode(RenderingMode mode) const;
    std::shared_ptr<const Image> withScale(double scale) const;

    // This picture, as caches of what is made from it (textures, frames) tell it apart:
    // no other image of the process has the number, not one built later at this
    // address, nor pictures cut from one sheet that share an owner, and a copy or an
    // assignment takes a new one.
    std::uint64_t identifier() const { return identifier_.value(); }

  private:
    int width_;
    int height_;
    std::vector<Rgba8> pixels_;
    double scale_;
    RenderingMode mode_;
    rt::LiveAmount<Image> pixelBytes_;
    rt::UniqueIdentifier identifier_;
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace gfx
