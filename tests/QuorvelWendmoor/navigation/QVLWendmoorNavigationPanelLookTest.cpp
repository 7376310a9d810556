/*
 * Checks the colours and shadows that the banner and the summary bar take from the appearance
 * settings and host options. Each case writes the global appearance strings, calls setupColors on
 * both panels and reads back background, text, tint, icon pixels and layer shadow values. An unset
 * setting is std::nullopt; the string "none" is handled per setting as the cases record.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/ui/Button.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/support/NavigationPanelsFixture.h"

namespace {

using panelstest::NavigationPanelsFixture;

using PanelLookTest = NavigationPanelsFixture;

// Converts through the same hex helper the panels use, so expected colours match their conversion.
cg::Color hex(const char* s) {
    return QVLWendmoorHex::colorWithQvlHexString(std::string(s));
}

using Setting = std::optional<std::string>;

TEST_P(PanelLookTest, BackgroundTextAndIconColours) {
    struct Case {
        const char* what;
        Setting background, text, accent, general;
        bool shadows;
        cg::Color expectedBackground, expectedText, expectedTint;
    };
    // Without shadows a set background gets alpha 0.9 and an unset one alpha 0; with shadows it is
    // opaque. Unset or "none" text takes the contrast of the background; the tint is the accent
    // when set, else the general colour.
    const Case cases[] = {
        {"at load", "FFFFFF", "000000", std::nullopt, "000000", false,
         cg::Color::white().withAlpha(0.9), cg::Color::black(), cg::Color::black()},
        {"unset background: clear white", std::nullopt, "000000", std::nullopt, "000000", false,
         cg::Color::white().withAlpha(0.0), cg::Color::black(), cg::Color::black()},
        {"unset background with shadows: opaque white", std::nullopt, "000000", std::nullopt,
         "000000", true, cg::Color::white(), cg::Color::black(), cg::Color::black()},
        {"\"none\" background stands for white", "none", std::nullopt, "00FF00", "000000", false,
         cg::Color::white().withAlpha(0.9), cg::Color::black(), hex("00FF00")},
        {"\"NONE\" is a colour string like any other", "NONE", std::nullopt, std::nullopt, "000000",
         false, cg::Color::black().withAlpha(0.9), cg::Color::white(), cg::Color::black()},
        {"\"none\" text: contrast of a dark background", "202080", "none", std::nullopt, "FF0000",
         true, hex("202080"), cg::Color::white(), hex("FF0000")},
        {"own text colour, accent \"none\" converts as it is", "FFFF00", "FF0000", "none", "00FF00",
         false, hex("FFFF00").withAlpha(0.9), hex("FF0000"), cg::Color::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kQVLWendmoorAppearanceDetailViewsBackgroundColor = c.background;
        kQVLWendmoorAppearanceDetailViewsViewTextColor = c.text;
        kQVLWendmoorAppearanceDetailViewsViewAccentColor = c.accent;
        kQVLWendmoorAppearanceGeneralColor = c.general;
        wendmoor->setShowShadowsForTopAndBottomViews(c.shadows);
        banner->setupColors();
        bar->setupColors();

        EXPECT_EQ(banner->backgroundColor(), c.expectedBackground);
        EXPECT_EQ(bar->backgroundColor(), c.expectedBackground);
        EXPECT_EQ(banner->directionsLabel()->textColor(), c.expectedText);
        EXPECT_EQ(banner->directionsIcon()->tintColor(), c.expectedTint);
        // The bar uses its text colour for everything.
        EXPECT_EQ(bar->durationLabel()->textColor(), c.expectedText);
        EXPECT_EQ(bar->distanceLabel()->textColor(), c.expectedText);
        EXPECT_EQ(bar->targetLabel()->textColor(), c.expectedText);
        EXPECT_EQ(bar->endNavigationButton()->tintColor(), c.expectedText);
        // The bar recolours its icons: every fully opaque pixel must equal the text colour scaled
        // to 0–255 by truncation. Counting opaque pixels keeps an empty image from passing without
        // a check.
        for (const auto& icon : {bar->durationIcon(), bar->distanceIcon()}) {
            const auto image = icon->image();
            ASSERT_TRUE(image);
            int opaque = 0;
            for (const auto& pixel : image->pixels()) {
                if (pixel.a == 255) {
                    ++opaque;
                    EXPECT_EQ(
                        pixel,
                        (gfx::Rgba8{static_cast<std::uint8_t>(c.expectedText.red * 255),
                                    static_cast<std::uint8_t>(c.expectedText.green * 255),
                                    static_cast<std::uint8_t>(c.expectedText.blue * 255), 255}));
                }
            }
            EXPECT_GT(opaque, 0);
        }
    }
}

// Shadows stay at opacity 0 until the host switches them on; then the colour is the host's or the
// background's contrast at alpha 0.8, opacity 0.7, offset 2 down for the banner and 2 up for the
// bar.
TEST_P(PanelLookTest, ShadowsOnlyWhenTheHostAsks) {
    struct Case {
        const char* what;
        Setting background;
        Setting hostColour;
        cg::Color expected;
    };
    const Case cases[] = {
        {"host colour", "FFFFFF", "FF0000", hex("FF0000").withAlpha(0.8)},
        {"contrast of a dark background", "000000", std::nullopt,
         cg::Color::white().withAlpha(0.8)},
        {"contrast of a light background", "FFFFFF", std::nullopt,
         cg::Color::black().withAlpha(0.8)},
        // Unset and "none" draw white panels, so the shadow is dark too.
        {"unset background", std::nullopt, std::nullopt, cg::Color::black().withAlpha(0.8)},
        {"\"none\" background", "none", std::nullopt, cg::Color::black().withAlpha(0.8)},
    };
    // Off: no shadow.
    banner->setupColors();
    bar->setupColors();
    EXPECT_EQ(banner->layer()->shadowOpacity(), 0.0);
    EXPECT_EQ(bar->layer()->shadowOpacity(), 0.0);

    wendmoor->setShowShadowsForTopAndBottomViews(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kQVLWendmoorAppearanceDetailViewsBackgroundColor = c.background;
        wendmoor->setShadowColorForTopAndBottomViews(c.hostColour);
        banner->setupColors();
        bar->setupColors();
        for (const auto& [panel, offset] :
             {std::pair<ui::View*, double>{banner.get(), 2.0}, {bar.get(), -2.0}}) {
            EXPECT_EQ(panel->layer()->shadowColor(), c.expected);
            EXPECT_DOUBLE_EQ(panel->layer()->shadowOpacity(), 0.7);
            EXPECT_EQ(panel->layer()->shadowOffset(), (cg::Size{0, offset}));
        }
    }
    // Switching shadows off later keeps the shadow set.
    wendmoor->setShowShadowsForTopAndBottomViews(false);
    // setupShadow alone does not reset the opacity once it has been set.
    banner->setupShadow();
    EXPECT_DOUBLE_EQ(banner->layer()->shadowOpacity(), 0.7);
}

INSTANTIATE_TEST_SUITE_P(Backends, PanelLookTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace
