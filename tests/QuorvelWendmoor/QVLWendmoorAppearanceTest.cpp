/*
 * Checks the process-wide appearance settings of QVLWendmoorAppearance and the helpers that read
 * colours and pixels. It covers the values the globals hold at load, and how setAllTintColorsTo
 * fills a group of colours and derives the navigation bar colour as the contrast of the tint. It
 * also covers the single setters and the black-or-white contrast choice by brightness. The pixel
 * tests cover the monochrome check, with a tolerance per channel and faint pixels ignored, and the
 * decision to tint a grey, mostly transparent image in the contrast colour.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "tests/QuorvelWendmoor/support/AppearanceGlobalsGuard.h"

namespace {

using Str = std::optional<std::string>;

// The TEST_F tests write the globals; guard_ lives for the whole run of each of them.
class QVLWendmoorAppearanceTest : public testing::Test {
  protected:
    AppearanceGlobalsGuard guard_;
};

TEST_F(QVLWendmoorAppearanceTest, GlobalsHoldTheirValuesAtLoad) {
    // The header constants are C strings, compared by content; the globals below are optional
    // strings, floats or numbers.
    EXPECT_STREQ(kQVLWendmoorAppearanceColorNone, "none");
    EXPECT_STREQ(kQVLColorBlack, "000000");
    EXPECT_STREQ(kQVLColorWhite, "FFFFFF");

    EXPECT_EQ(kQVLWendmoorAppearanceGeneralColor, Str("000000"));
    EXPECT_EQ(kQVLWendmoorAppearanceNavigationPathStrokeWith, 10.0f);
    EXPECT_EQ(kQVLWendmoorAppearanceDetailViewsBackgroundColor, Str("FFFFFF"));
    EXPECT_EQ(kQVLWendmoorAppearanceDetailViewsViewTextColor, Str("000000"));
    EXPECT_EQ(kQVLWendmoorAppearanceTableViewFontSize, -1.0f);
    // All eleven listed colours start unset, unlike the general colour, the stroke width and the
    // detail view colours checked above.
    for (const Str* unset : {
             &kQVLWendmoorAppearanceTableViewFontName,
             &kQVLWendmoorAppearancePositionMarkerColor,
             &kQVLWendmoorAppearancePositionAccuracyCircleColor,
             &kQVLWendmoorAppearanceNavigationPathColor,
             &kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor,
             &kQVLWendmoorAppearanceNavigationLevelChangeIconColor,
             &kQVLWendmoorAppearanceDetailViewsViewAccentColor,
             &kQVLWendmoorAppearanceSelectionPopupBackgroundColor,
             &kQVLWendmoorAppearanceSelectionPopupItemColor,
             &kQVLWendmoorAppearanceNavigationBarColor,
             &kQVLWendmoorAppearanceNavigationBarTextColor,
         }) {
        EXPECT_FALSE(unset->has_value());
    }
}

TEST_F(QVLWendmoorAppearanceTest, OneTintForEverything) {
    // A bright tint: its contrast colour, black, becomes the bar colour, while the eight listed
    // globals take the tint itself.
    QVLWendmoorAppearance::setAllTintColorsTo(Str("FFFF00"));
    for (const Str* tinted : {
             &kQVLWendmoorAppearanceGeneralColor,
             &kQVLWendmoorAppearancePositionMarkerColor,
             &kQVLWendmoorAppearancePositionAccuracyCircleColor,
             &kQVLWendmoorAppearanceNavigationPathColor,
             &kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor,
             &kQVLWendmoorAppearanceNavigationLevelChangeIconColor,
             &kQVLWendmoorAppearanceDetailViewsViewAccentColor,
             &kQVLWendmoorAppearanceNavigationBarTextColor,
         }) {
        EXPECT_EQ(*tinted, Str("FFFF00"));
    }
    // The bar colour is not the tint but its contrast, because FFFF00 counts as bright.
    EXPECT_EQ(kQVLWendmoorAppearanceNavigationBarColor, Str("000000"));
    // Globals outside the tint keep their values.
    EXPECT_EQ(kQVLWendmoorAppearanceDetailViewsBackgroundColor, Str("FFFFFF"));
    EXPECT_FALSE(kQVLWendmoorAppearanceSelectionPopupItemColor.has_value());

    QVLWendmoorAppearance::setAllTintColorsTo(Str("0x000080"));
    // A dark tint flips the bar to white.
    EXPECT_EQ(kQVLWendmoorAppearanceNavigationBarColor, Str("FFFFFF"));
    // No tint at all: the colours are unset and the bar gets the contrast of black.
    QVLWendmoorAppearance::setAllTintColorsTo(std::nullopt);
    EXPECT_FALSE(kQVLWendmoorAppearanceGeneralColor.has_value());
    EXPECT_EQ(kQVLWendmoorAppearanceNavigationBarColor, Str("FFFFFF"));
}

// Each setter writes only its own global; the general colour keeps its load value of black.
TEST_F(QVLWendmoorAppearanceTest, SingleSetters) {
    QVLWendmoorAppearance::setPositionMarkerColorTo(Str("FF0000"));
    QVLWendmoorAppearance::setPositionAccuracyCircleColorTo(Str("00FF0080"));
    QVLWendmoorAppearance::setNavigationPathColorTo(Str("0000FF"));
    QVLWendmoorAppearance::setNavigationPathStrokeWidthTo(4.5f);
    EXPECT_EQ(kQVLWendmoorAppearancePositionMarkerColor, Str("FF0000"));
    EXPECT_EQ(kQVLWendmoorAppearancePositionAccuracyCircleColor, Str("00FF0080"));
    EXPECT_EQ(kQVLWendmoorAppearanceNavigationPathColor, Str("0000FF"));
    EXPECT_EQ(kQVLWendmoorAppearanceNavigationPathStrokeWith, 4.5f);
    EXPECT_EQ(kQVLWendmoorAppearanceGeneralColor, Str("000000"));
}

// Brightness is a weighted sum of the channels; from the cases below, green alone weighs 0.587 and
// red with green 0.886. A colour counts as bright from 0.6 up.
TEST(QVLWendmoorAppearanceContrast, BlackOnBrightWhiteOnDark) {
    struct Case {
        const char* hex;
        const char* contrast;
    };
    const Case cases[] = {
        {"FFFFFF", "000000"}, {"000000", "FFFFFF"}, {"00FF00", "FFFFFF"},  // green: 0.587
        {"FFFF00", "000000"},                                              // yellow: 0.886
        {"999999", "000000"},                                              // exactly 0.6
        {"989898", "FFFFFF"},
    };
    for (const Case& c : cases) {
        cg::Color colour = QVLWendmoorHex::colorWithQvlHexString(std::string(c.hex));
        EXPECT_EQ(QVLWendmoorAppearance::contrastColorHexStringFor(colour), c.contrast) << c.hex;
        EXPECT_EQ(QVLWendmoorAppearance::contrastColorFor(colour),
                  std::string(c.contrast) == "000000" ? cg::Color::black() : cg::Color::white());
    }
    EXPECT_FALSE(QVLWendmoorAppearance::isBrightColor(std::nullopt));
    EXPECT_EQ(QVLWendmoorAppearance::contrastColorHexStringFor(std::nullopt), "FFFFFF");
    // Alpha plays no part in brightness.
    EXPECT_TRUE(QVLWendmoorAppearance::isBrightColor(cg::Color::rgba(1, 1, 1, 0)));
}

// ---- pixel tests ------------------------------------------------------------------

gfx::ImagePtr imageOf(int width, int height, std::vector<gfx::Rgba8> pixels, double scale = 1.0) {
    // The default scale of 1 makes the point size equal to the pixel size; the tests below pass
    // other scales to split them.
    return gfx::Image::create(width, height, std::move(pixels), scale);
}

// A pixel matches when each colour channel is within 5 of the reference, which is the first pixel
// with alpha above 40.
TEST(QVLWendmoorAppearanceMonochrome, ToleranceOfFivePerChannel) {
    const gfx::Rgba8 base{100, 120, 140, 255};
    EXPECT_TRUE(QVLWendmoorAppearance::iconIsMonochrome(nullptr));
    EXPECT_TRUE(QVLWendmoorAppearance::iconIsMonochrome(imageOf(0, 0, {})));
    // The second pixel differs by exactly 5 in each channel and the third has alpha 41, so both
    // are compared and both match.
    EXPECT_TRUE(QVLWendmoorAppearance::iconIsMonochrome(
        imageOf(2, 2, {base, {105, 115, 145, 200}, {95, 125, 135, 41}, base})));
    // One channel off by 6 is enough to fail.
    EXPECT_FALSE(QVLWendmoorAppearance::iconIsMonochrome(
        imageOf(2, 2, {base, base, base, {100, 126, 140, 255}})));
    // Pixels with alpha 40 or less are ignored, also as the reference.
    EXPECT_TRUE(QVLWendmoorAppearance::iconIsMonochrome(
        imageOf(2, 2, {{255, 0, 0, 40}, base, {0, 255, 0, 0}, base})));
    // Alpha 41 makes the red pixel the reference, and base then differs far beyond 5.
    EXPECT_FALSE(QVLWendmoorAppearance::iconIsMonochrome(
        imageOf(2, 2, {{255, 0, 0, 41}, base, {0, 255, 0, 0}, base})));
}

TEST(QVLWendmoorAppearanceMonochrome, ReadsEveryPixelButNothingBeyondTheData) {
    // A bitmap at scale 2 reports half its pixel size in points: the odd pixel in the
    // last row must still be seen.
    std::vector<gfx::Rgba8> pixels(16 * 16, gfx::Rgba8{0, 0, 0, 255});
    // The white pixel sits in the last pixel, which a walk over the 8 x 8 point size alone would
    // never reach.
    pixels.back() = {255, 255, 255, 255};
    EXPECT_FALSE(QVLWendmoorAppearance::iconIsMonochrome(imageOf(16, 16, pixels, 2.0)));
    // At scale 0.25 the reported size is four times the bitmap: reading follows the
    // pixel data only (the sanitizer build catches a read past it).
    std::vector<gfx::Rgba8> small(4 * 4, gfx::Rgba8{10, 10, 10, 255});
    // A 4 x 4 bitmap at scale 0.25 reports 16 x 16 points; all 16 real pixels are alike, so it is
    // monochrome.
    EXPECT_TRUE(QVLWendmoorAppearance::iconIsMonochrome(imageOf(4, 4, small, 0.25)));
    // Every pixel is visible, a share of 1.0, which is not below 0.4, so no contrast tint.
    EXPECT_FALSE(
        QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(imageOf(4, 4, small, 0.25)));
    // A buffer shorter than width x height is padded by the image, never overrun.
    EXPECT_TRUE(QVLWendmoorAppearance::iconIsMonochrome(imageOf(8, 8, {{1, 2, 3, 255}})));
}

// The contrast tint applies only when every pixel is grey (red, green and blue equal, whatever its
// alpha) and fewer than 40 percent of the pixels are visible; null and empty images never qualify.
TEST(QVLWendmoorAppearanceContrastTint, GreyAndMostlyTransparent) {
    const gfx::Rgba8 clear{0, 0, 0, 0};
    const gfx::Rgba8 grey{128, 128, 128, 255};
    EXPECT_FALSE(QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(nullptr));
    EXPECT_FALSE(QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(imageOf(0, 0, {})));
    // 1 of 5 pixels visible: 0.2 < 0.4.
    EXPECT_TRUE(QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(
        imageOf(5, 1, {grey, clear, clear, clear, clear})));
    // 2 of 5 visible: 0.4 is not below 0.4.
    EXPECT_FALSE(QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(
        imageOf(5, 1, {grey, grey, clear, clear, clear})));
    // Alpha 50 does not count as visible.
    EXPECT_TRUE(QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(
        imageOf(5, 1, {grey, {7, 7, 7, 50}, clear, clear, clear})));
    // Any coloured pixel, even a transparent one, rules it out.
    EXPECT_FALSE(QVLWendmoorAppearance::imageShouldBeTintedInContrastColor(
        imageOf(5, 1, {grey, {1, 0, 0, 0}, clear, clear, clear})));
}

}  // namespace
