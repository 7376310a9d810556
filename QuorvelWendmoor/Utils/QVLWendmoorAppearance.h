#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/cg/Color.h"
#include "Platform/gfx/Image.h"

// Colour strings with a meaning of their own (see UIColor+QVLWendmoorHex.h).
extern const char kQVLWendmoorAppearanceColorNone[];  // "none": no colour
extern const char kQVLColorBlack[];                   // "000000"
extern const char kQVLColorWhite[];                   // "FFFFFF"

// The global look: process-wide, written by the host directly or through the setters
// of QVLWendmoorAppearance, read by every drawing at the moment it draws. Colour
// globals hold colour strings; an empty optional means "not set" and each reader names
// its fallback. Main thread only, no locking.
extern std::optional<std::string> kQVLWendmoorAppearanceGeneralColor;                // "000000"
extern float kQVLWendmoorAppearanceNavigationPathStrokeWith;                         // 10.0
extern std::optional<std::string> kQVLWendmoorAppearanceDetailViewsBackgroundColor;  // "FFFFFF"
extern std::optional<std::string> kQVLWendmoorAppearanceDetailViewsViewTextColor;    // "000000"
extern float kQVLWendmoorAppearanceTableViewFontSize;  // -1.0; zero or less is unset
extern std::optional<std::string> kQVLWendmoorAppearanceTableViewFontName;
extern std::optional<std::string> kQVLWendmoorAppearancePositionMarkerColor;
extern std::optional<std::string> kQVLWendmoorAppearancePositionAccuracyCircleColor;
extern std::optional<std::string> kQVLWendmoorAppearanceNavigationPathColor;
extern std::optional<std::string> kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor;
extern std::optional<std::string> kQVLWendmoorAppearanceNavigationLevelChangeIconColor;
extern std::optional<std::string> kQVLWendmoorAppearanceDetailViewsViewAccentColor;
extern std::optional<std::string> kQVLWendmoorAppearanceSelectionPopupBackgroundColor;
extern std::optional<std::string> kQVLWendmoorAppearanceSelectionPopupItemColor;
extern std::optional<std::string> kQVLWendmoorAppearanceNavigationBarColor;
extern std::optional<std::string> kQVLWendmoorAppearanceNavigationBarTextColor;

// Setters for the global look, bundle images, icon colouring and composition, pixel
// tests on icons and the black-or-white contrast colour. Class members only.
class QVLWendmoorAppearance {
  public:
    QVLWendmoorAppearance() = delete;

    // One tint for everything: general colour, position marker, accuracy circle,
    // navigation path, turn-by-turn arrow, level-change icon and detail-view accent
    // become `color`; the navigation bar its contrast, the bar text `color`.
    static void setAllTintColorsTo(const std::optional<std::string>& color);
    static void setPositionMarkerColorTo(const std::optional<std::string>& color);
    static void setPositionAccuracyCircleColorTo(const std::optional<std::string>& color);
    static void setNavigationPathStrokeWidthTo(float width);
    static void setNavigationPathColorTo(const std::optional<std::string>& color);

    // The image of that name in the resource bundle, or null when the bundle or the
    // image is missing or unreadable. Each found image is decoded once and kept for the
    // life of the process (images are immutable), so the kept images grow as more of
    // the library's icons are first shown, up to one per image the bundle holds.
    static gfx::ImagePtr imageInWendmoorBundleWithName(const std::string& name);
    // How many bundle images are kept: one per name asked for and found.
    static std::size_t bundleImageCacheCount();

    // The image's shape filled with the colour; the image's own colours are dropped.
    // The colour's alpha acts twice (context alpha and fill), so alpha a gives opacity
    // a * a. A null image gives null, a zero-height image or an absent colour the image
    // itself.
    static gfx::ImagePtr colouriseMonochromeImage(const gfx::ImagePtr& image,
                                                  const std::optional<cg::Color>& withColor);

    // QVLLudrinHelpers::imageWithImage.
    static gfx::ImagePtr imageWithImage(const gfx::ImagePtr& image,
                                        std::int64_t scaledToBiggerSide);

    // A square marker icon of side max(target, shadow) at scale 2: the background
    // (scaled to the target, optionally coloured) at the origin, the icon (optionally
    // coloured, scaled to iconSize - iconPadding) centred in the top-left square of side
    // iconSize, the shadow (scaled to shadowSize) on top. Any image may be null.
    static gfx::ImagePtr combineIconsWithBackground(
        const gfx::ImagePtr& background, const gfx::ImagePtr& andShadow,
        const gfx::ImagePtr& andIcon, double withTargetSize, double shadowSize, double iconSize,
        double iconPadding, const std::optional<cg::Color>& iconColor,
        const std::optional<cg::Color>& backgroundColor);

    // Whether every visible pixel (alpha above 40) lies within 5 per colour channel of
    // the first visible one; decides whether an icon may be tinted. Null: YES.
    static bool iconIsMonochrome(const gfx::ImagePtr& image);
    // Whether the image is all grey and less than 40 % of it is visible (alpha above
    // 50). Null or empty: NO.
    static bool imageShouldBeTintedInContrastColor(const gfx::ImagePtr& image);

    // Perceived brightness (299 R + 587 G + 114 B) / 1000 of at least 0.6; absent: NO.
    static bool isBrightColor(const std::optional<cg::Color>& color);
    // Black for a bright colour, white otherwise.
    static cg::Color contrastColorFor(const std::optional<cg::Color>& color);
    // "000000" for a bright colour, "FFFFFF" otherwise.
    static std::string contrastColorHexStringFor(const std::optional<cg::Color>& color);
};
