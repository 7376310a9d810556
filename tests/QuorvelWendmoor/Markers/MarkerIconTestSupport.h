#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/gfx/Image.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/TextMeasurer.h"
#include "QuorvelWendmoor/Markers/QVLMarkerTextTools.h"

namespace marker_icon_testing {

constexpr gfx::Rgba8 kIconRed{255, 0, 0, 255};
constexpr gfx::Rgba8 kIconGreen{0, 255, 0, 255};
constexpr gfx::Rgba8 kIconBlue{0, 0, 255, 255};
constexpr gfx::Rgba8 kIconWhite{255, 255, 255, 255};
constexpr gfx::Rgba8 kIconBlack{0, 0, 0, 255};

// A measurer whose widths do not depend on the font size (so a line can stay too wide
// at any size) and which records the sizes it was asked for.
class SizeBlindMeasurer : public gfx::TextMeasurer {
  public:
    // Width per character; height per line, or per character when `heightPerCharacter`.
    SizeBlindMeasurer(double characterWidth, double height, bool heightPerCharacter = false)
        : characterWidth_(characterWidth), height_(height), perCharacter_(heightPerCharacter) {}

    cg::Size measure(std::string_view text, const gfx::Font& font,
                     const gfx::TextLayoutOptions& = {}) const override {
        std::lock_guard lock(mutex_);
        sizes_.push_back(font.pointSize());
        auto characters = static_cast<double>(QVLMarkerTextTools::characterCount(text));
        return {characters * characterWidth_, perCharacter_ ? characters * height_ : height_};
    }
    double lineHeight(const gfx::Font&) const override { return height_; }

    std::vector<double> sizes() const {
        std::lock_guard lock(mutex_);
        return sizes_;
    }

  private:
    double characterWidth_;
    double height_;
    bool perCharacter_;
    mutable std::mutex mutex_;
    mutable std::vector<double> sizes_;
};

// The pixel under a point of the image.
inline gfx::Rgba8 pixelAtPoint(const gfx::ImagePtr& image, double x, double y) {
    return image->pixelAt(static_cast<int>(x * image->scale()),
                          static_cast<int>(y * image->scale()));
}

inline bool isColour(gfx::Rgba8 pixel, gfx::Rgba8 expected, int tolerance = 8) {
    auto near = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return near(pixel.r, expected.r) && near(pixel.g, expected.g) && near(pixel.b, expected.b) &&
           near(pixel.a, expected.a);
}

// An image of one colour, `width` x `height` points.
inline gfx::ImagePtr solidImage(double width, double height, gfx::Rgba8 colour,
                                double scale = 2.0) {
    return gfx::Image::filled(static_cast<int>(width * scale), static_cast<int>(height * scale),
                              colour, scale);
}

// Points whose pixel satisfies the test, among every pixel of a rectangle (points).
inline int countPixels(const gfx::ImagePtr& image, const cg::Rect& rect,
                       const std::function<bool(gfx::Rgba8)>& test) {
    int count = 0;
    double s = image->scale();
    for (int y = static_cast<int>(rect.origin.y * s); y < static_cast<int>(rect.maxY() * s); ++y) {
        for (int x = static_cast<int>(rect.origin.x * s); x < static_cast<int>(rect.maxX() * s);
             ++x) {
            count += test(image->pixelAt(x, y)) ? 1 : 0;
        }
    }
    return count;
}

inline bool samePixels(const gfx::ImagePtr& a, const gfx::ImagePtr& b) {
    return a && b && a->pixelWidth() == b->pixelWidth() && a->pixelHeight() == b->pixelHeight() &&
           a->pixels() == b->pixels();
}

}  // namespace marker_icon_testing
