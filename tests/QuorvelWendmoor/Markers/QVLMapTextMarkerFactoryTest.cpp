#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MarkerIconTestSupport.h"
#include "Platform/gfx/FixedTextMeasurer.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTextMarkerAppearance.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"

namespace {

using marker_icon_testing::countPixels;
using marker_icon_testing::isColour;
using marker_icon_testing::kIconBlue;
using marker_icon_testing::kIconGreen;
using marker_icon_testing::kIconRed;
using marker_icon_testing::pixelAtPoint;
using marker_icon_testing::samePixels;
using marker_icon_testing::SizeBlindMeasurer;
using marker_icon_testing::solidImage;

QVLIndoorMapTextMarkerAppearancePtr appearanceWithFontColor(const std::string& color) {
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    appearance->setFontColor(color);
    return appearance;
}

TEST(QVLMapTextMarkerFactoryLines, WordsFillLinesOfEightCharacters) {
    struct Case {
        std::optional<std::string> text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab cd efgh ij", {"ab cd", "efgh ij"}},
        {"Information desk", {"Information", "desk"}},
        {"abcdefghij k", {"abcdefghij", "k"}},  // a long word stands alone
        {"a  b", {"a  b"}},                     // runs of blanks are kept
        {"abc defg", {"abc defg"}},             // exactly eight characters
        {"abc defgh", {"abc", "defgh"}},
        {"Info\ndesk", {"Info", "desk"}},
        {"to\tgo", {"to go"}},       // any separator joins as one blank
        {"Café Été", {"Café Été"}},  // characters, not bytes
        {"", {""}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QVLMapTextMarkerFactory::getLineStringsFromText(c.text), c.lines)
            << c.text.value_or("(none)");
    }
}

TEST(QVLMapTextMarkerFactoryFitting, LinesShrinkTheSizeForTheLinesAfterThem) {
    // Characters 0.6 of the size wide, lines 1.2 of the size high.
    gfx::TextMeasurer::ScopedCurrent measurer(gfx::FixedTextMeasurer::proportional(0.6, 1.2));
    struct Case {
        std::optional<std::string> text;
        float width, height, size;
    };
    const Case cases[] = {
        {"ab cd efgh ij", 7 * 0.6F * 13, 1 + 1.2F * 13, 13},
        // "Information" fits at 9 points (59.4 wide); "desk" keeps that size.
        {"Information desk", 11 * 0.6F * 9, 1 + 1.2F * 9, 9},
        {"desk Information", 11 * 0.6F * 9, 1 + 1.2F * 9, 9},
        {std::nullopt, 0, 1, 13},
    };
    for (const Case& c : cases) {
        float width = -1;
        float height = -1;
        float size = -1;
        QVLMapTextMarkerFactory::getDimensionsForText(c.text, &width, &height, &size, nullptr);
        SCOPED_TRACE(c.text.value_or("(none)"));
        EXPECT_NEAR(width, c.width, 1e-4);
        EXPECT_NEAR(height, c.height, 1e-4);
        EXPECT_EQ(size, c.size);
    }
    // Null out-parameters are skipped.
    QVLMapTextMarkerFactory::getDimensionsForText("ab", nullptr, nullptr, nullptr, nullptr);
}

TEST(QVLMapTextMarkerFactoryFitting, ALineTooWideAtEverySizeStopsAfterFifteenMeasurements) {
    auto measurer = std::make_shared<SizeBlindMeasurer>(10, 20);
    gfx::TextMeasurer::ScopedCurrent current(measurer);
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    appearance->setMarkerLinePadding(3);
    float width = 0;
    float height = 0;
    float size = 0;
    QVLMapTextMarkerFactory::getDimensionsForText("abcdefgh ij", &width, &height, &size,
                                                  appearance);
    // 13 down to -1 for the first line, then one measurement of "ij" at -1.
    std::vector<double> expected;
    for (int s = 13; s >= -1; --s) {
        expected.push_back(std::max(s, 0));  // fonts hold sizes below 0 as 0
    }
    expected.push_back(0);
    EXPECT_EQ(measurer->sizes(), expected);
    EXPECT_EQ(size, -1.0F);
    EXPECT_EQ(width, 80.0F);
    EXPECT_EQ(height, 23.0F);

    // Drawing at such a size draws no text and still gives the block its room.
    gfx::ImagePtr image =
        QVLMapTextMarkerFactory::createTextImageForString("abcdefgh ij", appearance);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (cg::Size{82, 2 * 26 + 2}));
    EXPECT_EQ(countPixels(image, {{0, 0}, image->size()}, [](gfx::Rgba8 p) { return p.a > 0; }), 0);
}

TEST(QVLMapTextMarkerFactoryTextImage, PitchComesFromTheLastLine) {
    // Heights grow with the characters: "ab cd" 25, "efgh ij" 35, "klmno" 25.
    gfx::TextMeasurer::ScopedCurrent measurer(std::make_shared<SizeBlindMeasurer>(5, 5, true));
    gfx::ImagePtr image =
        QVLMapTextMarkerFactory::createTextImageForString("ab cd efgh ij klmno", nullptr);
    ASSERT_NE(image, nullptr);
    // Width 35 + 2; pitch = (1 + 25) + 1 for each of three lines, + 2.
    EXPECT_EQ(image->size(), (cg::Size{37, 3 * 27 + 2}));
    EXPECT_EQ(image->scale(), 2.0);
}

TEST(QVLMapTextMarkerFactoryTextImage, LinesAreCentredInTheFontColour) {
    AppearanceGlobalsGuard globals;
    auto count = [](const gfx::ImagePtr& image, gfx::Rgba8 colour, const cg::Rect& rect) {
        return countPixels(image, rect, [&](gfx::Rgba8 p) { return isColour(p, colour, 40); });
    };
    // The real measurer: what is drawn is what was measured.
    gfx::ImagePtr blue = QVLMapTextMarkerFactory::createTextImageForString(
        "ab cd efgh ij", appearanceWithFontColor("0000FF"));
    ASSERT_NE(blue, nullptr);
    cg::Size size = blue->size();
    float width = 0;
    float height = 0;
    QVLMapTextMarkerFactory::getDimensionsForText("ab cd efgh ij", &width, &height, nullptr,
                                                  nullptr);
    // Sizes in whole pixels of the scale 2.
    EXPECT_NEAR(size.width, width + 2.0, 0.5);
    double pitch = height + 1.0;
    EXPECT_NEAR(size.height, 2 * pitch + 2, 0.5);
    // Both lines show blue glyphs; the shorter first line leaves its sides empty.
    EXPECT_GT(count(blue, kIconBlue, {0, 0, size.width, pitch}), 10);
    EXPECT_GT(count(blue, kIconBlue, {0, pitch, size.width, pitch}), 10);
    double firstLine =
        gfx::TextMeasurer::current()->measure("ab cd", gfx::Font::systemFont(13)).width;
    double side = (size.width - firstLine) / 2 - 0.5;
    auto visible = [](gfx::Rgba8 p) { return p.a > 0; };
    EXPECT_EQ(countPixels(blue, {0, 0, side, pitch - 1}, visible), 0);
    EXPECT_EQ(countPixels(blue, {size.width - side, 0, side, pitch - 1}, visible), 0);

    // "none" draws in the general colour.
    kQVLWendmoorAppearanceGeneralColor = "00FF00";
    gfx::ImagePtr general = QVLMapTextMarkerFactory::createTextImageForString(
        "Info", appearanceWithFontColor(kQVLWendmoorAppearanceColorNone));
    ASSERT_NE(general, nullptr);
    EXPECT_GT(count(general, kIconGreen, {{0, 0}, general->size()}), 10);
}

TEST(QVLMapTextMarkerFactoryBadge, CountsReadAsTheirBadgeText) {
    gfx::ImagePtr icon = solidImage(40, 30, kIconBlue);
    auto appearance = appearanceWithFontColor("FF0000");
    for (std::int64_t count : {-3, 0, 1}) {
        EXPECT_EQ(
            QVLMapTextMarkerFactory::addClusterCountToIcon(icon, count, {40, 0}, 2, appearance),
            icon)
            << count;
    }
    struct Case {
        std::int64_t count;
        const char* text;
    };
    const Case cases[] = {{2, "+1"}, {100, "+99"}, {101, "99+"}, {500, "99+"}};
    for (const Case& c : cases) {
        gfx::ImagePtr badge =
            QVLMapTextMarkerFactory::addClusterCountToIcon(icon, c.count, {40, 0}, 2, appearance);
        gfx::ImagePtr expected =
            QVLMapTextMarkerFactory::addCircleText(c.text, icon, {40, 0}, 2, appearance);
        EXPECT_TRUE(samePixels(badge, expected)) << c.count;
        EXPECT_FALSE(samePixels(badge, icon)) << c.count;
    }
    // "+99" and "99+" are told apart.
    EXPECT_FALSE(samePixels(
        QVLMapTextMarkerFactory::addClusterCountToIcon(icon, 100, {40, 0}, 2, appearance),
        QVLMapTextMarkerFactory::addClusterCountToIcon(icon, 101, {40, 0}, 2, appearance)));
}

// Badges are drawn once and handed out again; anything the drawing reads must lead to a
// drawing of its own, or a marker would show a badge of another colour, size or place.
TEST(QVLMapTextMarkerFactoryBadge, ABadgeIsReusedOnlyForEverythingTheSame) {
    QVLMapTextMarkerFactory::clearClusterBadgeCache();
    const gfx::ImagePtr icon = solidImage(40, 30, kIconBlue);
    const auto appearance = appearanceWithFontColor("FF0000");
    const gfx::ImagePtr first =
        QVLMapTextMarkerFactory::addClusterCountToIcon(icon, 3, {40, 0}, 2, appearance);
    EXPECT_EQ(QVLMapTextMarkerFactory::addClusterCountToIcon(icon, 3, {40, 0}, 2, appearance),
              first);
    EXPECT_EQ(QVLMapTextMarkerFactory::clusterBadgeCacheCount(), 1u);

    struct Variation {
        const char* what;
        gfx::ImagePtr icon;
        std::int64_t count;
        cg::Point position;
        std::int64_t alignment;
        QVLIndoorMapTextMarkerAppearancePtr appearance;
        const char* text;
    };
    auto biggerFont = appearanceWithFontColor("FF0000");
    biggerFont->setFontSize(16);
    const Variation variations[] = {
        {"another count", icon, 4, {40, 0}, 2, appearance, "+3"},
        {"another icon with the same pixels",
         solidImage(40, 30, kIconBlue),
         3,
         {40, 0},
         2,
         appearance,
         "+2"},
        {"another place", icon, 3, {10, 10}, 2, appearance, "+2"},
        {"another alignment", icon, 3, {10, 10}, 0, appearance, "+2"},
        {"another fill colour", icon, 3, {40, 0}, 2, appearanceWithFontColor("00FF00"), "+2"},
        {"another font size", icon, 3, {40, 0}, 2, biggerFont, "+2"},
    };
    for (const Variation& v : variations) {
        SCOPED_TRACE(v.what);
        const gfx::ImagePtr badge = QVLMapTextMarkerFactory::addClusterCountToIcon(
            v.icon, v.count, v.position, v.alignment, v.appearance);
        EXPECT_NE(badge, first);
        EXPECT_TRUE(samePixels(badge, QVLMapTextMarkerFactory::addCircleText(
                                          v.text, v.icon, v.position, v.alignment, v.appearance)));
    }
    // A picture of a sheet that lives on, replaced in place: same address, same owner.
    struct Sheet {
        gfx::Image picture;
    };
    auto sheet = std::make_shared<Sheet>(Sheet{*solidImage(40, 30, kIconBlue)});
    const gfx::ImagePtr cut(sheet, &sheet->picture);
    const gfx::ImagePtr beforeReplacing =
        QVLMapTextMarkerFactory::addClusterCountToIcon(cut, 3, {40, 0}, 2, appearance);
    sheet->picture = *solidImage(40, 30, kIconGreen);
    const gfx::ImagePtr afterReplacing =
        QVLMapTextMarkerFactory::addClusterCountToIcon(cut, 3, {40, 0}, 2, appearance);
    EXPECT_NE(afterReplacing, beforeReplacing);
    EXPECT_TRUE(samePixels(
        afterReplacing, QVLMapTextMarkerFactory::addCircleText("+2", cut, {40, 0}, 2, appearance)));
    // Another text measurer gives other text sizes, so its badges are drawn anew.
    gfx::TextMeasurer::ScopedCurrent measurer(std::make_shared<SizeBlindMeasurer>(5, 8));
    const gfx::ImagePtr measured =
        QVLMapTextMarkerFactory::addClusterCountToIcon(icon, 3, {40, 0}, 2, appearance);
    EXPECT_NE(measured, first);
    EXPECT_TRUE(samePixels(
        measured, QVLMapTextMarkerFactory::addCircleText("+2", icon, {40, 0}, 2, appearance)));
}

// Badges of many distinct icons (a pin-with-text marker's icon is large) stay within the
// pixel bound; once their icons are gone their badges go with the next badge kept.
TEST(QVLMapTextMarkerFactoryBadge, KeptBadgesStayWithinTheirBytesAndLeaveWithTheirIcons) {
    QVLMapTextMarkerFactory::clearClusterBadgeCache();
    const auto appearance = appearanceWithFontColor("FF0000");
    // 120 x 80 points at scale 2: 153,600 bytes of pixels per badge, so 100 of them would
    // be nearly twice the bound.
    std::vector<gfx::ImagePtr> icons;
    std::vector<gfx::ImagePtr> badges;
    for (int i = 0; i < 100; ++i) {
        icons.push_back(solidImage(120, 80, kIconBlue));
        badges.push_back(QVLMapTextMarkerFactory::addClusterCountToIcon(icons.back(), 3, {120, 0},
                                                                        2, appearance));
        ASSERT_LE(QVLMapTextMarkerFactory::clusterBadgeCacheBytes(),
                  QVLMapTextMarkerFactory::kClusterBadgeCacheMaximumBytes);
    }
    const std::size_t badgeBytes = badges.back()->pixels().size() * sizeof(gfx::Rgba8);
    EXPECT_EQ(QVLMapTextMarkerFactory::clusterBadgeCacheBytes(),
              QVLMapTextMarkerFactory::clusterBadgeCacheCount() * badgeBytes);
    EXPECT_GT(QVLMapTextMarkerFactory::clusterBadgeCacheBytes() + badgeBytes,
              QVLMapTextMarkerFactory::kClusterBadgeCacheMaximumBytes);
    // The least recently used left first: the newest badges are still handed out again.
    EXPECT_EQ(
        QVLMapTextMarkerFactory::addClusterCountToIcon(icons.back(), 3, {120, 0}, 2, appearance),
        badges.back());
    EXPECT_NE(
        QVLMapTextMarkerFactory::addClusterCountToIcon(icons.front(), 3, {120, 0}, 2, appearance),
        badges.front());

    // The markers and their icons are gone (the badges on screen went with them).
    icons.clear();
    badges.clear();
    const gfx::ImagePtr small = solidImage(20, 10, kIconBlue);
    const gfx::ImagePtr badge =
        QVLMapTextMarkerFactory::addClusterCountToIcon(small, 3, {20, 0}, 2, appearance);
    EXPECT_EQ(QVLMapTextMarkerFactory::clusterBadgeCacheCount(), 1u);
    EXPECT_EQ(QVLMapTextMarkerFactory::clusterBadgeCacheBytes(),
              badge->pixels().size() * sizeof(gfx::Rgba8));
}

// "+1" measures 10 x 8 (d = 12) at any size; the badge font of 0 points draws no text,
// so only the red circle is drawn over the blue icon.
struct BadgePlacementCase {
    const char* name;
    cg::Size icon;
    cg::Point position;
    std::int64_t alignment;
    cg::Rect circle;
};

class QVLMapTextMarkerFactoryBadgePlacement : public ::testing::TestWithParam<BadgePlacementCase> {
};

TEST_P(QVLMapTextMarkerFactoryBadgePlacement, CircleLiesInsideTheIcon) {
    gfx::TextMeasurer::ScopedCurrent measurer(std::make_shared<SizeBlindMeasurer>(5, 8));
    const BadgePlacementCase& c = GetParam();
    auto appearance = appearanceWithFontColor("FF0000");
    appearance->setFontSize(1);
    gfx::ImagePtr badge = QVLMapTextMarkerFactory::addCircleText(
        "+1", solidImage(c.icon.width, c.icon.height, kIconBlue), c.position, c.alignment,
        appearance);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->size(), c.icon);
    EXPECT_EQ(badge->scale(), 2.0);
    const cg::Rect& r = c.circle;
    double cx = r.midX();
    double cy = r.midY();
    double inset = 0.75;
    // Inside, near the edges of the circle where they lie inside the icon.
    for (cg::Point p : {cg::Point{cx, cy}, cg::Point{cx, r.minY() + inset},
                        cg::Point{r.minX() + inset, cy}, cg::Point{r.maxX() - inset, cy}}) {
        if (p.x < c.icon.width && p.y < c.icon.height) {
            EXPECT_GE(pixelAtPoint(badge, p.x, p.y).r, 250) << p.x << "," << p.y;
        }
    }
    // Just outside the circle.
    for (cg::Point p :
         {cg::Point{cx, r.maxY() + 0.6}, cg::Point{r.minX() - 0.6, cy},
          cg::Point{r.maxX() + 0.6, cy}, cg::Point{r.minX() + 0.25, r.minY() + 0.25}}) {
        if (p.x >= 0 && p.y >= 0 && p.x < c.icon.width && p.y < c.icon.height) {
            EXPECT_TRUE(isColour(pixelAtPoint(badge, p.x, p.y), kIconBlue)) << p.x << "," << p.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QVLMapTextMarkerFactoryBadgePlacement,
                         ::testing::Values(
                             // At the top-right corner as the base marker asks: touches the top
                             // edge and ends (d - w) / 2 = 1 point before the right edge.
                             BadgePlacementCase{"TopRight", {40, 30}, {40, 0}, 2, {27, 0, 12, 12}},
                             // Starting at the position, centred on the text box.
                             BadgePlacementCase{"Leading", {40, 30}, {10, 5}, 0, {9, 3, 12, 12}},
                             // Pushed back from the bottom edge.
                             BadgePlacementCase{"Bottom", {40, 30}, {10, 29}, 0, {9, 16, 12, 12}},
                             // An icon smaller than the badge: it starts at the left and top edges.
                             BadgePlacementCase{"SmallIcon", {8, 8}, {8, 0}, 2, {0, 0, 12, 12}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QVLMapTextMarkerFactoryBadge, DefaultMarkerShowsTheBadgeAtItsTopRightCorner) {
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    auto adapter = std::make_shared<fake::MarkerAdapter>();
    gfx::ImagePtr icon = solidImage(30, 20, kIconBlue);
    marker->setLastRenderedIcon(icon);
    marker->setClusterCount(3);
    marker->setImageForMarker(adapter);
    EXPECT_TRUE(samePixels(adapter->icon(), QVLMapTextMarkerFactory::addClusterCountToIcon(
                                                icon, 3, {30, 0}, 2, marker->markerAppearance())));
    EXPECT_FALSE(samePixels(adapter->icon(), icon));
}

TEST(QVLMapTextMarkerFactoryBadge, TextIsDrawnInTheContrastColour) {
    struct Case {
        const char* fill;
        gfx::Rgba8 fillColour;
        gfx::Rgba8 textColour;
    };
    const Case cases[] = {{"FFFF00", {255, 255, 0, 255}, {0, 0, 0, 255}},
                          {"0000FF", {0, 0, 255, 255}, {255, 255, 255, 255}}};
    for (const Case& c : cases) {
        auto appearance = appearanceWithFontColor(c.fill);
        appearance->setFontSize(21);  // badge text of 20 points
        gfx::ImagePtr badge = QVLMapTextMarkerFactory::addCircleText(
            "88", solidImage(60, 60, {0, 0, 0, 0}), {0, 0}, 0, appearance);
        ASSERT_NE(badge, nullptr);
        cg::Rect all{{0, 0}, badge->size()};
        EXPECT_GT(countPixels(badge, all, [&](gfx::Rgba8 p) { return isColour(p, c.fillColour); }),
                  100)
            << c.fill;
        EXPECT_GT(countPixels(badge, all, [&](gfx::Rgba8 p) { return isColour(p, c.textColour); }),
                  20)
            << c.fill;
    }
}

TEST(QVLMapTextMarkerFactoryBadge, NothingToDrawGivesTheIconBack) {
    gfx::ImagePtr icon = solidImage(20, 20, kIconBlue);
    for (const std::optional<std::string>& text :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>(" \n\t ")}) {
        EXPECT_EQ(QVLMapTextMarkerFactory::addCircleText(text, icon, {0, 0}, 0, nullptr), icon);
    }
    EXPECT_EQ(QVLMapTextMarkerFactory::addCircleText("3", nullptr, {0, 0}, 0, nullptr), nullptr);
    // Positions a host may pass: NaN, huge; the badge still lands somewhere harmless.
    for (cg::Point p : {cg::Point{NAN, NAN}, cg::Point{1e308, -1e308}, cg::Point{INFINITY, 0}}) {
        EXPECT_NE(QVLMapTextMarkerFactory::addCircleText("3", icon, p, 0, nullptr), nullptr);
    }
    // A badge font of 0 points or less draws no text and does not fail.
    auto tiny = appearanceWithFontColor("FF0000");
    tiny->setFontSize(0.5F);
    EXPECT_NE(QVLMapTextMarkerFactory::addCircleText("3", icon, {0, 0}, 0, tiny), nullptr);
}

TEST(QVLMapTextMarkerFactoryPin, PinIsColouredUnlessItsColourIsNone) {
    gfx::ImagePtr pin = solidImage(24, 24, kIconRed);
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    appearance->setMarkerColor("00FF00");
    gfx::ImagePtr green = QVLMapTextMarkerFactory::colourisedMapMarkerIconFor(pin, appearance);
    ASSERT_NE(green, nullptr);
    EXPECT_TRUE(isColour(pixelAtPoint(green, 12, 12), kIconGreen));
    appearance->setMarkerColor(kQVLWendmoorAppearanceColorNone);
    EXPECT_EQ(QVLMapTextMarkerFactory::colourisedMapMarkerIconFor(pin, appearance), pin);
    EXPECT_EQ(QVLMapTextMarkerFactory::colourisedMapMarkerIconFor(nullptr, nullptr), nullptr);
}

TEST(QVLMapTextMarkerFactoryPin, TextMarkerStandsThePinBelowTheText) {
    gfx::TextMeasurer::ScopedCurrent measurer(std::make_shared<gfx::FixedTextMeasurer>(5, 10));
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    appearance->setMarkerColor("00FF00");
    appearance->setMarkerPinSize(12);
    appearance->setMarkerPinPadding(4);
    gfx::ImagePtr marker = QVLMapTextMarkerFactory::createTextMapMarkerWithIcon(
        solidImage(24, 24, kIconRed), "Info desk", appearance);
    ASSERT_NE(marker, nullptr);
    // Text block: "Info" / "desk" 20 wide, pitch 12: 22 x 26; then 4 + 12 below.
    EXPECT_EQ(marker->size(), (cg::Size{22, 26 + 4 + 12}));
    // The pin fills the square (5, 30, 12, 12) in green; beside it nothing.
    EXPECT_TRUE(isColour(pixelAtPoint(marker, 11, 36), kIconGreen));
    EXPECT_TRUE(isColour(pixelAtPoint(marker, 5.25, 30.25), kIconGreen));
    EXPECT_EQ(pixelAtPoint(marker, 4.5, 36).a, 0);
    EXPECT_EQ(pixelAtPoint(marker, 17.5, 36).a, 0);
    EXPECT_EQ(pixelAtPoint(marker, 11, 28).a, 0);  // the padding
}

TEST(QVLMapTextMarkerFactorySnapshot, ViewIsDrawnAtTheScreenScale) {
    EXPECT_EQ(QVLMapTextMarkerFactory::imageWithView(nullptr), nullptr);
    auto view = ui::View::create({0, 0, 10, 6});
    view->setBackgroundColor(cg::Color::rgba(0, 0, 1));
    gfx::ImagePtr image = QVLMapTextMarkerFactory::imageWithView(view);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (cg::Size{10, 6}));
    EXPECT_EQ(image->scale(), gfx::ImageContext::defaultScale());
    EXPECT_TRUE(isColour(pixelAtPoint(image, 5, 3), kIconBlue));
}

TEST(QVLIndoorMapTextMarkerAppearanceTest, DefaultsAndFallbacks) {
    AppearanceGlobalsGuard globals;
    kQVLWendmoorAppearanceGeneralColor = "123456";
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    kQVLWendmoorAppearanceGeneralColor = "ABCDEF";  // later changes do not reach it
    EXPECT_EQ(appearance->fontColor(), "123456");
    EXPECT_EQ(appearance->markerColor(), "123456");
    EXPECT_EQ(appearance->markerBackgroundColor(), "FFFFFF");
    EXPECT_EQ(appearance->font(), gfx::Font::systemFont(10));
    EXPECT_EQ(appearance->markerPinSize(), 12.0F);
    EXPECT_EQ(appearance->markerPinPadding(), 1.0F);
    EXPECT_EQ(appearance->markerLinePadding(), 1.0F);

    // The selected colours read as the other pair while not set.
    EXPECT_EQ(appearance->markerSelectedColor(), "FFFFFF");
    EXPECT_EQ(appearance->markerSelectedBackgroundColor(), "123456");
    appearance->setMarkerBackgroundColor("EEEEEE");
    appearance->setMarkerColor("111111");
    EXPECT_EQ(appearance->markerSelectedColor(), "EEEEEE");
    EXPECT_EQ(appearance->markerSelectedBackgroundColor(), "111111");
    appearance->setMarkerSelectedColor("222222");
    appearance->setMarkerSelectedBackgroundColor("333333");
    EXPECT_EQ(appearance->markerSelectedColor(), "222222");
    EXPECT_EQ(appearance->markerSelectedBackgroundColor(), "333333");
}

TEST(QVLIndoorMapTextMarkerAppearanceTest, FontNameAndSizeMakeNewFonts) {
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    appearance->setFontSize(14);
    EXPECT_EQ(appearance->fontSize(), 14.0F);
    appearance->setFontName("DejaVu Sans Bold");
    EXPECT_EQ(appearance->font(), gfx::Font("DejaVu Sans", 14, gfx::FontWeight::Bold));
    EXPECT_EQ(appearance->fontName(), "DejaVu Sans Bold");
    appearance->setFontName("No Such Font");
    EXPECT_EQ(appearance->font(), gfx::Font::systemFont(14));
    appearance->setFont(gfx::Font("DejaVu Sans", 9, gfx::FontWeight::Bold));
    appearance->setFont(std::nullopt);  // keeps the size
    EXPECT_EQ(appearance->font(), gfx::Font::systemFont(9));
}

}  // namespace

// Markers keep what they drew from an appearance while its revision stays: every setter of
// the font or a colour must change it.
TEST(QVLIndoorMapTextMarkerAppearanceTest, EveryFontAndColourChangeMovesTheRevision) {
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    using Change = void (*)(QVLIndoorMapTextMarkerAppearance&);
    const std::pair<const char*, Change> changes[] = {
        {"font", [](QVLIndoorMapTextMarkerAppearance& a) { a.setFont(gfx::Font::systemFont(9)); }},
        {"font name", [](QVLIndoorMapTextMarkerAppearance& a) { a.setFontName("Sans"); }},
        {"font size", [](QVLIndoorMapTextMarkerAppearance& a) { a.setFontSize(12); }},
        {"font colour", [](QVLIndoorMapTextMarkerAppearance& a) { a.setFontColor("101010"); }},
        {"marker colour", [](QVLIndoorMapTextMarkerAppearance& a) { a.setMarkerColor("202020"); }},
        {"background",
         [](QVLIndoorMapTextMarkerAppearance& a) { a.setMarkerBackgroundColor("303030"); }},
        {"selected",
         [](QVLIndoorMapTextMarkerAppearance& a) { a.setMarkerSelectedColor("404040"); }},
        {"selected background",
         [](QVLIndoorMapTextMarkerAppearance& a) {
             a.setMarkerSelectedBackgroundColor(std::nullopt);
         }},
    };
    for (const auto& [name, change] : changes) {
        const std::uint64_t before = appearance->revision();
        change(*appearance);
        EXPECT_NE(appearance->revision(), before) << name;
    }
}
