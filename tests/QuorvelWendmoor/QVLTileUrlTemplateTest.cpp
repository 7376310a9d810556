/*
 * Checks how QVLTileUrlTemplate turns a template and a tile (x, y, zoom) into a URL.
 * urlStringForTemplate fills the %x%, %y% and %zoom% placeholders only when all three occur;
 * otherwise it appends "/zoom/x/y.png" and leaves the text alone. urlForTemplate parses that
 * string and gives nothing when it is no URL. constructorForTemplate returns a callable taking the
 * same (x, y, zoom) order; for file URLs it gives a tile only where the file exists.
 */
#include <gtest/gtest.h>

#include "Platform/ns/URL.h"
#include "QuorvelWendmoor/adapters/QVLTileUrlTemplate.h"
#include "QuorvelWendmoor/support/MBTilesFixture.h"

namespace {

// name becomes the suffix of the generated test name; expected is compared both as the built
// string and as the URL's absoluteString.
struct TemplateCase {
    const char* name;
    const char* urlTemplate;
    const char* expected;
};

class QVLTileUrlTemplateTest : public testing::TestWithParam<TemplateCase> {};

// Tile (x 2, y 5, zoom 17).
TEST_P(QVLTileUrlTemplateTest, BuildsTheTileUrl) {
    const auto& c = GetParam();
    // Both routes must agree: the plain string and the URL from the constructor, called with the
    // same (x, y, zoom) order.
    EXPECT_EQ(QVLTileUrlTemplate::urlStringForTemplate(c.urlTemplate, 2, 5, 17), c.expected);
    const auto url = QVLTileUrlTemplate::constructorForTemplate(c.urlTemplate)(2, 5, 17);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), c.expected);
}

// The last case shows the fallback: with no placeholder, "/17/2/5.png" is appended to the
// template.
INSTANTIATE_TEST_SUITE_P(
    Forms, QVLTileUrlTemplateTest,
    testing::Values(TemplateCase{"AllPlaceholders", "https://tiles.example/%zoom%/%x%/%y%.png",
                                 "https://tiles.example/17/2/5.png"},
                    TemplateCase{"PlaceholdersInAnyOrderAndRepeated",
                                 "https://tiles.example/t?y=%y%&x=%x%&z=%zoom%&again=%x%",
                                 "https://tiles.example/t?y=5&x=2&z=17&again=2"},
                    TemplateCase{"NoPlaceholders", "https://tiles.example/plan",
                                 "https://tiles.example/plan/17/2/5.png"}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return info.param.name; });

TEST(QVLTileUrlTemplate, WithoutAllPlaceholdersTheOthersStayInTheText) {
    // %y% is missing, so nothing is filled: the suffix is appended and both placeholders stay
    // literally in the text.
    EXPECT_EQ(
        QVLTileUrlTemplate::urlStringForTemplate("https://tiles.example/%zoom%-%x%", 2, 5, 17),
        "https://tiles.example/%zoom%-%x%/17/2/5.png");
    // "%zo" is no valid percent escape, so that text is no URL at all: no tile.
    EXPECT_FALSE(QVLTileUrlTemplate::urlForTemplate("https://tiles.example/%zoom%-%x%", 2, 5, 17));
}

TEST(QVLTileUrlTemplate, StringsThatAreNoUrlGiveNoTile) {
    EXPECT_FALSE(QVLTileUrlTemplate::urlForTemplate("not a url", 1, 2, 3));
    EXPECT_FALSE(QVLTileUrlTemplate::urlForTemplate("", 1, 2, 3));
}

TEST(QVLTileUrlTemplate, FileUrlsGiveATileOnlyWhereTheFileExists) {
    MBTilesFixture fixture;
    // The folder follows the appended "zoom/x" form, so tile (2, 5, 17) maps to 17/2/5.png.
    std::filesystem::create_directories(fixture.folder() / "17" / "2");
    fixture.createFile("17/2/5.png", MBTilesFixture::pngTile({1, 2, 3, 255}));
    const std::string base = "file://" + fixture.folder().string();
    const auto constructor = QVLTileUrlTemplate::constructorForTemplate(base);
    const auto present = constructor(2, 5, 17);
    ASSERT_TRUE(present);
    EXPECT_TRUE(present->isFileURL());
    EXPECT_EQ(present->path(), (fixture.folder() / "17/2/5.png").string());
    // y 6 would map to 17/2/6.png, which was never created, so the constructor gives no URL.
    EXPECT_FALSE(constructor(2, 6, 17));
}

TEST(QVLTileUrlTemplate, TheConstructorKeepsItsOwnCopyOfTheTemplate) {
    std::string urlTemplate = "https://tiles.example/%zoom%/%x%/%y%";
    const auto constructor = QVLTileUrlTemplate::constructorForTemplate(urlTemplate);
    // Changing the caller's string after construction must not reach the callable; with all three
    // placeholders present, no ".png" suffix is added.
    urlTemplate = "changed";
    EXPECT_EQ(constructor(0, 0, 0)->absoluteString(), "https://tiles.example/0/0/0");
}

}  // namespace
