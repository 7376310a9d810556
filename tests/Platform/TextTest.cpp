/*
 * Checks fonts (system font defaults, size clamping, lookup by name), the two text measurers and
 * the replaceable current measurer. It also draws text into an ImageContext and checks the result
 * by scanning pixel alpha with inkOf. Pango-based results are compared with loose bounds, and the
 * fixed measurer is compared with exact sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/gfx/FixedTextMeasurer.h"
#include "Platform/gfx/Font.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/PangoTextMeasurer.h"
#include "Platform/gfx/TextMeasurer.h"

using cg::Point;
using cg::Rect;
using cg::Size;
using gfx::FixedTextMeasurer;
using gfx::Font;
using gfx::FontWeight;
using gfx::ImageContext;
using gfx::LineBreakMode;
using gfx::PangoTextMeasurer;
using gfx::TextAlignment;
using gfx::TextLayoutOptions;
using gfx::TextMeasurer;
using gfx::TextStyle;

namespace {

// Columns and rows that hold any pixel with some alpha.
struct Ink {
    // Stays at -1 until the first inked pixel is found; count is the number of pixels with nonzero
    // alpha.
    int left = -1, right = -1, top = -1, bottom = -1;
    int count = 0;
    bool any() const { return count > 0; }
};

// With a null area every pixel is scanned, otherwise only the pixels whose centre lies inside
// area, in pixel coordinates.
Ink inkOf(const gfx::Image& image, Rect area = Rect::null()) {
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (!area.isNull() && !area.contains(Point{x + 0.5, y + 0.5})) {
                continue;
            }
            if (image.pixelAt(x, y).a > 0) {
                // A min taken against the starting -1 would never change, so the first hit sets
                // left and top directly. right and bottom use max, which -1 never wins.
                ink.left = ink.count == 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = ink.count == 0 ? y : std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
        }
    }
    return ink;
}

// Draws at scale 1 so that rect and inkOf areas in points line up with pixels.
gfx::ImagePtr drawn(const std::string& text, Size canvas, Rect rect, const TextStyle& style) {
    ImageContext context(canvas, false, 1.0);
    context.drawText(text, rect, style);
    return context.makeImage();
}

}  // namespace

// An empty family name falls back to the system family. NaN and negative sizes clamp to 0 and huge
// ones to 4096, and withSize keeps the family.
TEST(Font, SystemFontIsDejaVuSansAndSizesAreSanitised) {
    Font system = Font::systemFont(10);
    EXPECT_EQ(system.familyName(), "DejaVu Sans");
    EXPECT_TRUE(system.isSystemFont());
    EXPECT_FALSE(system.isBold());
    EXPECT_TRUE(Font::boldSystemFont(10).isBold());
    EXPECT_EQ(Font().pointSize(), Font::kDefaultPointSize);
    EXPECT_EQ(Font("", 9).familyName(), "DejaVu Sans");
    EXPECT_EQ(Font::systemFont(NAN).pointSize(), 0.0);
    EXPECT_EQ(Font::systemFont(-3).pointSize(), 0.0);
    EXPECT_EQ(Font::systemFont(1e9).pointSize(), 4096.0);
    EXPECT_EQ(system.withSize(13).pointSize(), 13.0);
    EXPECT_EQ(system.withSize(13).familyName(), system.familyName());
}

// Lookup accepts a lowercase family-and-style name and a PostScript name, and fontName round-trips
// to an equal font. Unknown and empty names give no value.
TEST(Font, NamedFontsAreFoundByFamilyStyleOrPostScriptName) {
    auto serif = Font::named("DejaVu Serif", 11);
    ASSERT_TRUE(serif.has_value());
    EXPECT_EQ(serif->familyName(), "DejaVu Serif");
    EXPECT_EQ(serif->pointSize(), 11.0);

    auto bold = Font::named("dejavu sans bold", 8);
    ASSERT_TRUE(bold.has_value());
    EXPECT_EQ(bold->familyName(), "DejaVu Sans");
    EXPECT_TRUE(bold->isBold());
    EXPECT_EQ(Font::named(bold->fontName(), 8), bold);

    auto postScript = Font::named("DejaVuSans-Bold", 8);
    ASSERT_TRUE(postScript.has_value());
    EXPECT_EQ(*postScript, *bold);

    for (const char* unknown : {"No Such Font", "NoSuchFont-Bold", ""}) {
        EXPECT_FALSE(Font::named(unknown, 10).has_value()) << unknown;
    }
}

// Doubling the text must more than about double the width while the height stays one line. Empty
// text and a zero point size both measure as zero.
TEST(PangoTextMeasurer, SizesGrowWithLengthFontSizeAndWeight) {
    PangoTextMeasurer measurer;
    Font font = Font::systemFont(12);
    Size one = measurer.measure("Wendmoor", font);
    Size two = measurer.measure("Wendmoor Wendmoor", font);
    EXPECT_GT(one.width, 20);
    EXPECT_GT(two.width, one.width * 1.8);
    EXPECT_DOUBLE_EQ(two.height, one.height);
    EXPECT_NEAR(one.height, measurer.lineHeight(font), 1e-9);
    EXPECT_GT(one.height, 12);
    EXPECT_LT(one.height, 20);
    EXPECT_GT(measurer.measure("Wendmoor", font.withSize(24)).width, one.width * 1.8);
    EXPECT_GT(measurer.measure("Wendmoor", font.withWeight(FontWeight::Bold)).width, one.width);
    EXPECT_EQ(measurer.measure("", font), (Size{0, 0}));
    EXPECT_EQ(measurer.measure("abc", Font::systemFont(0)), (Size{0, 0}));
}

// The options read as width, line limit and break mode; a limit of 0 means no limit, so narrow
// wraps to more than three lines while twoLines caps at two.
TEST(PangoTextMeasurer, LinesBreakAtNewlinesAndWidthAndStopAtTheLineLimit) {
    PangoTextMeasurer measurer;
    Font font = Font::systemFont(10);
    double line = measurer.lineHeight(font);
    std::string words = "one two three four five six seven eight nine ten";

    EXPECT_NEAR(measurer.measure("one\ntwo", font).height, 2 * line, 0.01);

    TextLayoutOptions narrow{60, 0, LineBreakMode::WordWrap};
    Size wrapped = measurer.measure(words, font, narrow);
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, 3 * line - 0.01);

    TextLayoutOptions twoLines{60, 2, LineBreakMode::WordWrap};
    EXPECT_NEAR(measurer.measure(words, font, twoLines).height, 2 * line, 0.01);

    TextLayoutOptions truncated{60, 1, LineBreakMode::TruncateTail};
    Size oneLine = measurer.measure(words, font, truncated);
    EXPECT_LE(oneLine.width, 60);
    EXPECT_NEAR(oneLine.height, line, 0.01);

    // A word longer than the width is broken rather than overflowing.
    Size longWord = measurer.measure("Wendmoorwendmoorwendmoor", font, {30, 0});
    EXPECT_LE(longWord.width, 30);
    EXPECT_GT(longWord.height, line);

    // Invalid UTF-8 and embedded NULs still measure.
    EXPECT_GT(measurer.measure(std::string("ab\xff\xfe\0c", 6), font).width, 0);
}

TEST(FixedTextMeasurer, EveryCharacterAndLineHasAFixedSize) {
    FixedTextMeasurer measurer(10, 20);
    Font font = Font::systemFont(12);
    struct Case {
        const char* text;
        TextLayoutOptions options;
        Size expected;
    };
    const Case cases[] = {
        {"abc", {}, {30, 20}},
        {"", {}, {0, 0}},
        {"\xc3\xa4\xc3\xb6\xc3\xbc", {}, {30, 20}},  // three two-byte characters
        {"ab\ncdef", {}, {40, 40}},
        {"ab cd efgh ij", {50, 0}, {50, 60}},  // "ab cd" / "efgh" / "ij"
        {"ab cd efgh ij", {50, 2}, {50, 40}},
        {"abcdefgh", {30, 0, LineBreakMode::CharWrap}, {30, 60}},
        {"abcdefghijkl x", {50, 0}, {50, 60}},  // long word cut into pieces
        {"abcdef", {5, 0}, {5, 120}},           // narrower than one character
        {"ab cd efgh ij", {50, 1, LineBreakMode::TruncateTail}, {50, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(measurer.measure(c.text, font, c.options), c.expected) << c.text;
    }
    auto lines = measurer.lines("ab cd efgh ij", font, {50, 0});
    EXPECT_EQ(lines, (std::vector<std::u32string>{U"ab cd", U"efgh", U"ij"}));
    EXPECT_EQ(measurer.measure("abc", Font::systemFont(0)), (Size{0, 0}));
}

// Character width is 0.5 times the point size and line height 1.25 times it. So four characters at
// 10 points give 20 by 12.5, and at 8 points give 16 by 10.
TEST(FixedTextMeasurer, ProportionalMetricsFollowTheFontSize) {
    auto measurer = FixedTextMeasurer::proportional(0.5, 1.25);
    EXPECT_EQ(measurer->measure("abcd", Font::systemFont(10)), (Size{20, 12.5}));
    EXPECT_EQ(measurer->measure("abcd", Font::systemFont(8)), (Size{16, 10}));
    EXPECT_EQ(measurer->lineHeight(Font::systemFont(8)), 10.0);
}

// ScopedCurrent restores the previous measurer when it ends, and setting null brings back a Pango
// default. With 7 per character, "ab" measures 14 wide and 9 tall.
TEST(TextMeasurer, CurrentMeasurerIsReplaceableAndPangoByDefault) {
    EXPECT_NE(dynamic_cast<const PangoTextMeasurer*>(TextMeasurer::current().get()), nullptr);
    auto fixed = std::make_shared<FixedTextMeasurer>(7, 9);
    {
        TextMeasurer::ScopedCurrent scope(fixed);
        EXPECT_EQ(TextMeasurer::current(), fixed);
        EXPECT_EQ(TextMeasurer::current()->measure("ab", Font()), (Size{14, 9}));
    }
    EXPECT_NE(TextMeasurer::current(), fixed);
    TextMeasurer::setCurrent(fixed);
    TextMeasurer::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<const PangoTextMeasurer*>(TextMeasurer::current().get()), nullptr);
}

// At scale 2 the rect origin of 10 points lands at pixel 20, so ink cannot start before it.
// Antialiasing may vary only alpha, so every inked pixel is pure red and at least one is opaque.
// The returned size must match a Pango measurement with the rect's width of 100.
TEST(TextDrawing, DrawnTextInksItsRectInTheTextColour) {
    TextStyle style;
    style.font = Font::systemFont(14);
    style.color = cg::Color::rgba(1, 0, 0);
    ImageContext context({120, 40}, false, 2.0);
    Size size = context.drawText("Wendmoor", Rect(10, 10, 100, 30), style);
    auto image = context.makeImage();
    Ink ink = inkOf(*image);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.left, 20);  // rect origin at scale 2
    EXPECT_GE(ink.top, 20);
    bool solid = false;
    for (const auto& p : image->pixels()) {
        solid = solid || (p == gfx::Rgba8{255, 0, 0, 255});
        ASSERT_TRUE(p.a == 0 || (p.r == 255 && p.g == 0 && p.b == 0)) << "only red ink";
    }
    EXPECT_TRUE(solid);
    Size measured = PangoTextMeasurer().measure("Wendmoor", style.font, {100, 0});
    EXPECT_NEAR(size.width, measured.width, 0.01);
    EXPECT_NEAR(size.height, measured.height, 0.01);
}

// For a 200-point rect, centred ink should start near 100 less half the width of "Hi", within 8.
// Left-aligned ink starts under 10, and right-aligned ink starts past 170.
TEST(TextDrawing, AlignmentPlacesLinesInTheRectWidth) {
    TextStyle style;
    style.font = Font::systemFont(12);
    int lefts[3];
    TextAlignment alignments[] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right};
    for (int i = 0; i < 3; ++i) {
        style.alignment = alignments[i];
        lefts[i] = inkOf(*drawn("Hi", {200, 20}, {0, 0, 200, 20}, style)).left;
    }
    EXPECT_LT(lefts[0], 10);
    EXPECT_NEAR(lefts[1], 100 - 8, 8);
    EXPECT_GT(lefts[2], 170);
}

// secondBand is a strip lying inside the second line: it starts one point below the first line and
// ends a point short of the second. The third check uses no line limit but a rect only one line
// tall, so the rect height alone must stop the second line.
TEST(TextDrawing, LinesStopAtTheRectHeightAndTheLineLimit) {
    TextStyle style;
    style.font = Font::systemFont(10);
    double line = PangoTextMeasurer().lineHeight(style.font);
    Rect secondBand(0, line + 1, 100, line - 2);
    auto twoLines = drawn("Top\nBottom", {100, 60}, {0, 0, 100, 60}, style);
    EXPECT_TRUE(inkOf(*twoLines, secondBand).any());

    style.maxLines = 1;
    EXPECT_FALSE(inkOf(*drawn("Top\nBottom", {100, 60}, {0, 0, 100, 60}, style), secondBand).any());
    style.maxLines = 0;
    EXPECT_FALSE(
        inkOf(*drawn("Top\nBottom", {100, 60}, {0, 0, 100, line}, style), secondBand).any());

    // Wrapping inside the width puts the second word on the second line.
    auto wrapped = drawn("Wendmoor Wendmoor", {100, 60}, {0, 0, 60, 60}, style);
    EXPECT_TRUE(inkOf(*wrapped, secondBand).any());
    EXPECT_LE(inkOf(*wrapped).right, 61);
}

// A negative strokeWidth draws both fill and outline. Exact blue pixels count the fill.
TEST(TextDrawing, OutlinedTextShowsBothColours) {
    TextStyle style;
    style.font = Font::systemFont(30);
    style.color = cg::Color::rgba(0, 0, 1);
    style.strokeColor = cg::Color::rgba(1, 0, 0);
    style.strokeWidth = -3;
    auto image = drawn("OO", {80, 40}, {0, 0, 80, 40}, style);
    // The outline is 0.9 points wide and antialiased: count mostly-red pixels.
    int blue = 0, red = 0;
    for (const auto& p : image->pixels()) {
        blue += p == gfx::Rgba8{0, 0, 255, 255};
        red += p.a > 100 && p.r > 150 && p.b < 100;
    }
    EXPECT_GT(blue, 10);
    EXPECT_GT(red, 10);
}

// Empty text, a zero-width rect and a NaN origin all return a zero size. Invalid UTF-8 and an
// infinite rect still draw, and the context must remain usable afterwards.
TEST(TextDrawing, OddInputDrawsNothingOrSomethingButNeverFails) {
    ImageContext context({50, 20}, false, 1.0);
    TextStyle style;
    EXPECT_EQ(context.drawText("", Point{0, 0}, style), (Size{0, 0}));
    EXPECT_EQ(context.drawText("abc", Rect(0, 0, 0, 10), style), (Size{0, 0}));
    EXPECT_EQ(context.drawText("abc", Rect(NAN, 0, 10, 10), style), (Size{0, 0}));
    EXPECT_GT(context.drawText(std::string("a\xff\xfe", 3), Point{0, 0}, style).width, 0);
    EXPECT_GT(context.drawText("wide", Rect(0, 0, INFINITY, INFINITY), style).width, 0);
    EXPECT_TRUE(context.canDraw());
}
