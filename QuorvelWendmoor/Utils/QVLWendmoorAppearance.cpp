#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

#include <algorithm>
#include <cstddef>

#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"

const char kQVLWendmoorAppearanceColorNone[] = "none";
const char kQVLColorBlack[] = "000000";
const char kQVLColorWhite[] = "FFFFFF";

std::optional<std::string> kQVLWendmoorAppearanceGeneralColor = "000000";
float kQVLWendmoorAppearanceNavigationPathStrokeWith = 10.0f;
std::optional<std::string> kQVLWendmoorAppearanceDetailViewsBackgroundColor = "FFFFFF";
std::optional<std::string> kQVLWendmoorAppearanceDetailViewsViewTextColor = "000000";
float kQVLWendmoorAppearanceTableViewFontSize = -1.0f;
std::optional<std::string> kQVLWendmoorAppearanceTableViewFontName;
std::optional<std::string> kQVLWendmoorAppearancePositionMarkerColor;
std::optional<std::string> kQVLWendmoorAppearancePositionAccuracyCircleColor;
std::optional<std::string> kQVLWendmoorAppearanceNavigationPathColor;
std::optional<std::string> kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor;
std::optional<std::string> kQVLWendmoorAppearanceNavigationLevelChangeIconColor;
std::optional<std::string> kQVLWendmoorAppearanceDetailViewsViewAccentColor;
std::optional<std::string> kQVLWendmoorAppearanceSelectionPopupBackgroundColor;
std::optional<std::string> kQVLWendmoorAppearanceSelectionPopupItemColor;
std::optional<std::string> kQVLWendmoorAppearanceNavigationBarColor;
std::optional<std::string> kQVLWendmoorAppearanceNavigationBarTextColor;

namespace {

// Pixels at or below these alphas count as see-through for the two pixel tests.
constexpr std::uint8_t kMonochromeAlphaThreshold = 40;
constexpr int kMonochromeChannelTolerance = 5;
constexpr std::uint8_t kContrastTintAlphaThreshold = 50;
constexpr double kContrastTintMaximumCoverage = 0.4;
constexpr double kBrightnessThreshold = 0.6;

// The pixels a test may read: width x height of the bitmap, but never more than the
// data holds, whatever size the image reports.
std::size_t readablePixelCount(const gfx::Image& image) {
    std::size_t reported = static_cast<std::size_t>(image.pixelWidth()) *
                           static_cast<std::size_t>(image.pixelHeight());
    return std::min(reported, image.pixels().size());
}

bool withinTolerance(std::uint8_t a, std::uint8_t b) {
    return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= kMonochromeChannelTolerance;
}

}  // namespace

void QVLWendmoorAppearance::setAllTintColorsTo(const std::optional<std::string>& color) {
    kQVLWendmoorAppearanceGeneralColor = color;
    kQVLWendmoorAppearancePositionMarkerColor = color;
    kQVLWendmoorAppearancePositionAccuracyCircleColor = color;
    kQVLWendmoorAppearanceNavigationPathColor = color;
    kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor = color;
    kQVLWendmoorAppearanceNavigationLevelChangeIconColor = color;
    kQVLWendmoorAppearanceDetailViewsViewAccentColor = color;
    kQVLWendmoorAppearanceNavigationBarColor =
        contrastColorHexStringFor(QVLWendmoorHex::colorWithQvlHexString(color));
    kQVLWendmoorAppearanceNavigationBarTextColor = color;
}

void QVLWendmoorAppearance::setPositionMarkerColorTo(const std::optional<std::string>& color) {
    kQVLWendmoorAppearancePositionMarkerColor = color;
}

void QVLWendmoorAppearance::setPositionAccuracyCircleColorTo(
    const std::optional<std::string>& color) {
    kQVLWendmoorAppearancePositionAccuracyCircleColor = color;
}

void QVLWendmoorAppearance::setNavigationPathStrokeWidthTo(float width) {
    kQVLWendmoorAppearanceNavigationPathStrokeWith = width;
}

void QVLWendmoorAppearance::setNavigationPathColorTo(const std::optional<std::string>& color) {
    kQVLWendmoorAppearanceNavigationPathColor = color;
}

gfx::ImagePtr QVLWendmoorAppearance::imageWithImage(const gfx::ImagePtr& image,
                                                    std::int64_t scaledToBiggerSide) {
    return QVLLudrinHelpers::imageWithImage(image, scaledToBiggerSide);
}

bool QVLWendmoorAppearance::iconIsMonochrome(const gfx::ImagePtr& image) {
    if (image == nullptr) {
        return true;
    }
    const std::vector<gfx::Rgba8>& pixels = image->pixels();
    std::size_t count = readablePixelCount(*image);
    const gfx::Rgba8* reference = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const gfx::Rgba8& pixel = pixels[i];
        if (pixel.a <= kMonochromeAlphaThreshold) {
            continue;
        }
        if (reference == nullptr) {
            reference = &pixel;
        } else if (!withinTolerance(pixel.r, reference->r) ||
                   !withinTolerance(pixel.g, reference->g) ||
                   !withinTolerance(pixel.b, reference->b)) {
            return false;
        }
    }
    return true;
}

bool QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(const gfx::ImagePtr& image) {
    if (image == nullptr) {
        return false;
    }
    const std::vector<gfx::Rgba8>& pixels = image->pixels();
    std::size_t count = readablePixelCount(*image);
    if (count == 0) {
        return false;
    }
    std::size_t visible = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const gfx::Rgba8& pixel = pixels[i];
        if (pixel.r != pixel.g || pixel.g != pixel.b) {
            return false;
        }
        if (pixel.a > kContrastTintAlphaThreshold) {
            ++visible;
        }
    }
    return static_cast<double>(visible) < kContrastTintMaximumCoverage * static_cast<double>(count);
}

bool QVLWendmoorAppearance::isBrightColor(const std::optional<cg::Color>& color) {
    if (!color) {
        return false;
    }
    double brightness = (299.0 * color->red + 587.0 * color->green + 114.0 * color->blue) / 1000.0;
    return brightness >= kBrightnessThreshold;
}

cg::Color QVLWendmoorAppearance::contrastColorFor(const std::optional<cg::Color>& color) {
    return isBrightColor(color) ? cg::Color::black() : cg::Color::white();
}

std::string QVLWendmoorAppearance::contrastColorHexStringFor(
    const std::optional<cg::Color>& color) {
    return isBrightColor(color) ? kQVLColorBlack : kQVLColorWhite;
}
