#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <mutex>

#include "Platform/gfx/ImageContext.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"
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

// Colouring never works at more than this scale.
constexpr double kMaximumColouringScale = 2.0;
// Composite marker icons are drawn at this scale whatever the screen's.
constexpr double kCompositeIconScale = 2.0;
// Bigger than any icon side; keeps a host's huge or NaN size out of integer conversion.
constexpr double kLargestIconSide = 1.0e6;

// Bundle images are immutable: each is decoded once. Only found images are kept. The
// cache is never destroyed: route results and level loads draw with bundle images on the
// thread that delivers them, which may still do so while the process exits.
struct BundleImageCache {
    std::mutex mutex;
    std::map<std::string, gfx::ImagePtr, std::less<>> images;
};

BundleImageCache& bundleImageCache() {
    static auto* cache = new BundleImageCache();
    return *cache;
}

// A size in points truncated to whole points as the scaling helper takes it; a size that
// is not a positive number gives 0, which scales to no image.
std::int64_t wholePoints(double side) {
    if (!(side > 0)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::min(side, kLargestIconSide));
}

double biggerSide(const gfx::Image& image) {
    return std::max(image.size().width, image.size().height);
}

// Draws the image's own pixels at its point size: a template image is not turned into
// a mask of the fill colour here.
void drawOriginal(gfx::ImageContext& context, const gfx::ImagePtr& image, cg::Point origin) {
    if (image == nullptr) {
        return;
    }
    context.drawImage(*image->withRenderingMode(gfx::RenderingMode::Automatic),
                      cg::Rect(origin, image->size()));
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

gfx::ImagePtr QVLWendmoorAppearance::imageInWendmoorBundleWithName(const std::string& name) {
    BundleImageCache& cache = bundleImageCache();
    std::lock_guard lock(cache.mutex);
    if (auto cached = cache.images.find(name); cached != cache.images.end()) {
        return cached->second;
    }
    gfx::ImagePtr image =
        QVLWendmoorResourceBundle::imageNamed(name, QVLWendmoorResourceBundle::bundle());
    if (image != nullptr) {
        cache.images.emplace(name, image);
    }
    return image;
}

std::size_t QVLWendmoorAppearance::bundleImageCacheCount() {
    BundleImageCache& cache = bundleImageCache();
    std::lock_guard lock(cache.mutex);
    return cache.images.size();
}

gfx::ImagePtr QVLWendmoorAppearance::colouriseMonochromeImage(
    const gfx::ImagePtr& image, const std::optional<cg::Color>& withColor) {
    if (image == nullptr) {
        return nullptr;
    }
    cg::Size size = image->size();
    if (!(size.width > 0) || !(size.height > 0) || !withColor) {
        return image;
    }
    gfx::ImageContext context(size, false, std::min(image->scale(), kMaximumColouringScale));
    // Our contexts draw images upright, so the mask needs no flip. The colour's alpha is
    // both the context alpha and part of the fill: alpha a gives opacity a * a.
    context.setBlendMode(gfx::BlendMode::Normal);
    context.setAlpha(withColor->alpha);
    cg::Rect bounds({0, 0}, size);
    context.clipToMask(*image, bounds, gfx::MaskMode::Alpha);
    context.setFillColor(*withColor);
    context.fillRect(bounds);
    return context.makeImage();
}

gfx::ImagePtr QVLWendmoorAppearance::combineIconsWithBackground(
    const gfx::ImagePtr& background, const gfx::ImagePtr& andShadow, const gfx::ImagePtr& andIcon,
    double withTargetSize, double shadowSize, double iconSize, double iconPadding,
    const std::optional<cg::Color>& iconColor, const std::optional<cg::Color>& backgroundColor) {
    double side = std::max(withTargetSize, shadowSize);
    gfx::ImageContext context({side, side}, false, kCompositeIconScale);

    gfx::ImagePtr icon = andIcon;
    if (iconColor) {
        icon = colouriseMonochromeImage(icon, iconColor);
    }

    gfx::ImagePtr back = background;
    if (back != nullptr && biggerSide(*back) != withTargetSize) {
        back = imageWithImage(back, wholePoints(withTargetSize));
    }
    if (backgroundColor) {
        back = colouriseMonochromeImage(back, backgroundColor);
    }
    drawOriginal(context, back, {0, 0});

    // The icon is centred in the square of side iconSize at the top left, not in the
    // whole picture: pin backgrounds keep their round head there.
    icon = imageWithImage(icon, wholePoints(iconSize - iconPadding));
    if (icon != nullptr) {
        cg::Size iconSizeDrawn = icon->size();
        drawOriginal(context, icon,
                     {(iconSize - iconSizeDrawn.width) / 2, (iconSize - iconSizeDrawn.height) / 2});
    }

    gfx::ImagePtr shadow = andShadow;
    if (shadow != nullptr && biggerSide(*shadow) != shadowSize) {
        shadow = imageWithImage(shadow, wholePoints(shadowSize));
    }
    drawOriginal(context, shadow, {0, 0});
    return context.makeImage();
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
