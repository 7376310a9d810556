#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"

namespace {

using QVLWendmoorHex::RgbaValues;

RgbaValues rgba(const std::optional<std::string>& s) {
    return QVLWendmoorHex::qvl_rgbaValuesFromHexString(s);
}

const RgbaValues kOrange{0xFF, 0x80, 0x00, 255};
const RgbaValues kBlack{0, 0, 0, 255};

TEST(QVLWendmoorHex, AcceptedSpellingsOfOneColour) {
    for (const char* s : {"ff8000", "FF8000", " FF8000\n", "\t0xff8000 ", "0XFF8000", "0Xff8000",
                          "FF8000F", "FF8000FF00", "0xFF8000F"}) {
        EXPECT_EQ(rgba(std::string(s)), kOrange) << '"' << s << '"';
    }
    EXPECT_EQ(rgba(std::string("FF800080")), (RgbaValues{0xFF, 0x80, 0x00, 0x80}));
    EXPECT_EQ(rgba(std::string("0xff800080")), (RgbaValues{0xFF, 0x80, 0x00, 0x80}));
}

// White space of any kind around the digits is not read as part of them: a leading
// no-break space would otherwise shift every pair by one place.
TEST(QVLWendmoorHex, UnicodeWhiteSpaceAndLineBreaksAroundTheDigitsAreIgnored) {
    const char* const blanks[] = {
        "\u00A0",  // no-break space
        "\u2028",  // line separator
        "\u2029",  // paragraph separator
        "\u0085",  // next line
        "\u3000",  // ideographic space
        "\u202F",  // narrow no-break space
        "\u2003",  // em space
        "\v",
    };
    for (const char* blank : blanks) {
        const std::string b(blank);
        SCOPED_TRACE(testing::PrintToString(b));
        EXPECT_EQ(rgba(b + "FF8000"), kOrange);
        EXPECT_EQ(rgba("FF8000" + b), kOrange);
        EXPECT_EQ(rgba(b + " \t0xff8000" + b + "\n"), kOrange);
        EXPECT_EQ(rgba(b + "FF800080" + b), (RgbaValues{0xFF, 0x80, 0x00, 0x80}));
        // Blanks count for nothing in the length either.
        EXPECT_EQ(rgba(b + b + b + "12345" + b), kBlack);
    }
    // Inside the digits a blank is no digit, as an ASCII space is.
    EXPECT_EQ(rgba(std::string("FF\u00A08000")), rgba(std::string("FF 8000")));
    // A character that only looks like a blank (zero-width space) is not one.
    EXPECT_EQ(rgba(std::string("\u200BFF8000")), (RgbaValues{0x00, 0xF8, 0x00, 255}));
}

TEST(QVLWendmoorHex, ShortAbsentAndNoneReadAsOpaqueBlack) {
    EXPECT_EQ(rgba(std::nullopt), kBlack);
    for (const char* s : {"none", "", "12345", "0X123", "0X1234", "0x12345", "   abc   ", "\n\n"}) {
        EXPECT_EQ(rgba(std::string(s)), kBlack) << '"' << s << '"';
    }
}

TEST(QVLWendmoorHex, LeadingNumberSignIsNoPrefix) {
    // "#F" is no hexadecimal pair, so red reads 0 and the rest shifts by one place.
    EXPECT_EQ(rgba(std::string("#FF8000")), (RgbaValues{0x00, 0xF8, 0x00, 255}));
    EXPECT_NE(rgba(std::string("#FF8000")), kOrange);
    // A pair is read as far as it is hexadecimal.
    EXPECT_EQ(rgba(std::string("F#8000")), (RgbaValues{0x0F, 0x80, 0x00, 255}));
}

TEST(QVLWendmoorHex, NonAsciiTextIsCountedByCharacters) {
    // Five characters in seven bytes: still "five characters or fewer".
    EXPECT_EQ(rgba(std::string("\xC3\xA9\xC3\xA9"
                               "123")),
              kBlack);
    EXPECT_EQ(rgba(std::string("\xC3\xA9"
                               "12345")),
              (RgbaValues{0x00, 0x23, 0x45, 255}));
}

TEST(QVLWendmoorHex, ColourFromString) {
    cg::Color c = QVLWendmoorHex::colorWithQvlHexString(std::string("FF800080"));
    EXPECT_DOUBLE_EQ(c.red, 1.0);
    EXPECT_DOUBLE_EQ(c.green, static_cast<double>(128.0f / 255.0f));
    EXPECT_DOUBLE_EQ(c.blue, 0.0);
    EXPECT_DOUBLE_EQ(c.alpha, static_cast<double>(128.0f / 255.0f));
    EXPECT_EQ(QVLWendmoorHex::colorWithQvlHexString(std::nullopt), cg::Color::black());
}

TEST(QVLWendmoorHex, HexFromColourRoundsHalvesUpAndDropsAlpha) {
    EXPECT_EQ(QVLWendmoorHex::qvl_hexFromColor(
                  QVLWendmoorHex::colorWithQvlHexString(std::string("ff8000"))),
              "FF8000");
    EXPECT_EQ(QVLWendmoorHex::qvl_hexFromColor(cg::Color::rgba(0.5, 0, 1, 0.2)), "8000FF");
    for (unsigned int v = 0; v < 256; ++v) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", v, 255 - v, v / 2);
        EXPECT_EQ(QVLWendmoorHex::qvl_hexFromColor(
                      QVLWendmoorHex::colorWithQvlHexString(std::string(hex))),
                  hex);
    }
    // Out-of-range or NaN parts never print more or fewer than two digits.
    EXPECT_EQ(QVLWendmoorHex::qvl_hexFromColor(cg::Color{2.0, -1.0, NAN, 1.0}), "FF0000");
}

TEST(QVLWendmoorHex, ColourWithoutAlphaIsLaidOverWhite) {
    cg::Color c = QVLWendmoorHex::colorQvlWithoutAlpha(cg::Color::rgba(0, 0.5, 1, 0.5));
    EXPECT_DOUBLE_EQ(c.red, 0.5);
    EXPECT_DOUBLE_EQ(c.green, 0.75);
    EXPECT_DOUBLE_EQ(c.blue, 1.0);
    EXPECT_DOUBLE_EQ(c.alpha, 1.0);
}

TEST(QVLWendmoorHex, RandomColourIsOpaqueAndBelowFullIntensity) {
    for (int i = 0; i < 200; ++i) {
        cg::Color c = QVLWendmoorHex::qvl_randomColor();
        EXPECT_EQ(c.alpha, 1.0);
        for (double part : {c.red, c.green, c.blue}) {
            EXPECT_GE(part, 0.0);
            EXPECT_LE(part, 254.0 / 255.0);
        }
    }
}

TEST(QVLWendmoorHex, ComponentsCopy) {
    double components[4] = {9, 9, 9, 9};
    EXPECT_TRUE(QVLCGColorCopyComponents(cg::Color::rgba(0.1, 0.2, 0.3, 0.4), components));
    EXPECT_DOUBLE_EQ(components[0], 0.1);
    EXPECT_DOUBLE_EQ(components[1], 0.2);
    EXPECT_DOUBLE_EQ(components[2], 0.3);
    EXPECT_DOUBLE_EQ(components[3], 0.4);
    EXPECT_TRUE(QVLWendmoorHex::qvl_copyComponentsToRGBArray(cg::Color::grey(0.5), components));
    EXPECT_DOUBLE_EQ(components[0], 0.5);
    EXPECT_DOUBLE_EQ(components[3], 1.0);
}

}  // namespace
