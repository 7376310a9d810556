#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/gfx/ImageContext.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

namespace {

constexpr gfx::Rgba8 kClear{0, 0, 0, 0};

gfx::ImagePtr solid(double width, double height, gfx::Rgba8 colour, double scale = 2.0) {
    return gfx::Image::filled(static_cast<int>(width * scale), static_cast<int>(height * scale),
                              colour, scale);
}

// A disc filling a square of `side` points, in several colours (left half red, right
// half green), on transparent ground.
gfx::ImagePtr disc(double side, double scale = 2.0) {
    gfx::ImageContext context({side, side}, false, scale);
    context.setFillColor(cg::Color::rgba(1, 0, 0));
    context.fillEllipse({0, 0, side, side});
    context.clipToRect({side / 2, 0, side / 2, side});
    context.setFillColor(cg::Color::rgba(0, 1, 0));
    context.fillEllipse({0, 0, side, side});
    return context.makeImage();
}

// The pixel under a point of the image.
gfx::Rgba8 at(const gfx::ImagePtr& image, double x, double y) {
    return image->pixelAt(static_cast<int>(x * image->scale()),
                          static_cast<int>(y * image->scale()));
}

TEST(QVLLudrinHelpersImageScaling, BiggerSideBecomesTheTarget) {
    struct Case {
        double width, height;
        std::int64_t side;
        double expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {40, 20, 20, 20, 10},  // landscape, shrunk
        {10, 5, 20, 20, 10},   // landscape, grown
        {16, 16, 24, 24, 24},  // square, grown
        {10, 40, 20, 5, 20},   // portrait narrower than the target yet taller: shrunk
        {5, 10, 20, 10, 20},   // portrait, grown
        {30, 7, 20, 20, 4},    // 4.67 truncated
        {100, 1, 20, 20, 1},   // a thin image keeps one point instead of vanishing
    };
    for (const Case& c : cases) {
        gfx::ImagePtr scaled =
            QVLLudrinHelpers::imageWithImage(solid(c.width, c.height, {0, 0, 255, 255}), c.side);
        ASSERT_NE(scaled, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(scaled->size(), (cg::Size{c.expectedWidth, c.expectedHeight}))
            << c.width << "x" << c.height << " to " << c.side;
        EXPECT_EQ(scaled->scale(), 2.0);
        EXPECT_EQ(at(scaled, c.expectedWidth / 2, c.expectedHeight / 2),
                  (gfx::Rgba8{0, 0, 255, 255}));
    }
}

TEST(QVLLudrinHelpersImageScaling, NothingToScaleGivesNoImage) {
    EXPECT_EQ(QVLLudrinHelpers::imageWithImage(nullptr, 20), nullptr);
    EXPECT_EQ(QVLLudrinHelpers::imageWithImage(solid(10, 10, {1, 1, 1, 255}), 0), nullptr);
    EXPECT_EQ(QVLLudrinHelpers::imageWithImage(solid(10, 10, {1, 1, 1, 255}), -5), nullptr);
    EXPECT_EQ(QVLLudrinHelpers::imageWithImage(solid(0, 0, {1, 1, 1, 255}), 20), nullptr);
}

TEST(QVLLudrinHelpersImageScaling, TemplateImagesKeepTheirPixels) {
    gfx::ImagePtr icon =
        solid(8, 8, {200, 0, 0, 255})->withRenderingMode(gfx::RenderingMode::AlwaysTemplate);
    gfx::ImagePtr scaled = QVLWendmoorAppearance::imageWithImage(icon, 16);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(at(scaled, 8, 8), (gfx::Rgba8{200, 0, 0, 255}));
}

TEST(QVLWendmoorAppearanceColouring, DiscTakesTheColourAndItsAlphaTwice) {
    gfx::ImagePtr shape = disc(20);
    gfx::ImagePtr opaque =
        QVLWendmoorAppearance::colouriseMonochromeImage(shape, cg::Color::rgba(0, 0, 1, 1));
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->size(), shape->size());
    // The image's own colours (red and green halves) are gone: one blue disc.
    EXPECT_EQ(at(opaque, 5, 10), (gfx::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(at(opaque, 15, 10), (gfx::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(at(opaque, 0.5, 0.5).a, 0);  // outside the disc

    gfx::ImagePtr half =
        QVLWendmoorAppearance::colouriseMonochromeImage(shape, cg::Color::rgba(0, 0, 1, 0.5));
    ASSERT_NE(half, nullptr);
    gfx::Rgba8 centre = at(half, 10, 10);
    EXPECT_NEAR(centre.a, 0.25 * 255, 1.5);
    EXPECT_EQ(centre.b, 255);
}

TEST(QVLWendmoorAppearanceColouring, EdgeCases) {
    EXPECT_EQ(QVLWendmoorAppearance::colouriseMonochromeImage(nullptr, cg::Color::black()),
              nullptr);
    gfx::ImagePtr flat = gfx::Image::create(10, 0, {}, 2.0);
    EXPECT_EQ(QVLWendmoorAppearance::colouriseMonochromeImage(flat, cg::Color::black()), flat);
    gfx::ImagePtr shape = disc(10);
    EXPECT_EQ(QVLWendmoorAppearance::colouriseMonochromeImage(shape, std::nullopt), shape);
    // Colouring works at the image's scale, but never above 2.
    gfx::ImagePtr sharp = disc(10, 3.0);
    gfx::ImagePtr coloured =
        QVLWendmoorAppearance::colouriseMonochromeImage(sharp, cg::Color::black());
    EXPECT_EQ(coloured->scale(), 2.0);
    EXPECT_EQ(coloured->size(), sharp->size());
    EXPECT_EQ(
        QVLWendmoorAppearance::colouriseMonochromeImage(disc(10, 1.0), cg::Color::black())->scale(),
        1.0);
}

TEST(QVLWendmoorAppearanceComposite, LayersSizesAndColours) {
    // Background 40 x 40 white, an icon 10 x 10 black, a shadow of 44 x 44 with one
    // opaque green corner square: as the level-change pins use them.
    gfx::ImagePtr background = solid(40, 40, {255, 255, 255, 255});
    gfx::ImagePtr icon = solid(10, 10, {0, 0, 0, 255});
    std::vector<gfx::Rgba8> shadowPixels(88 * 88, kClear);
    for (int y = 80; y < 88; ++y) {
        for (int x = 80; x < 88; ++x) {
            shadowPixels[static_cast<std::size_t>(y) * 88 + x] = {0, 255, 0, 255};
        }
    }
    gfx::ImagePtr shadow = gfx::Image::create(88, 88, shadowPixels, 2.0);

    gfx::ImagePtr pin = QVLWendmoorAppearance::combineIconsWithBackground(
        background, shadow, icon, 40, 44, 37, 11, cg::Color::rgba(1, 0, 0),
        cg::Color::rgba(0, 0, 1));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->size(), (cg::Size{44, 44}));
    EXPECT_EQ(pin->scale(), 2.0);
    // The icon grows to 37 - 11 = 26 points, centred in the 37-point square at the top
    // left: from 5.5 to 31.5.
    EXPECT_EQ(at(pin, 18.5, 18.5), (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(at(pin, 6, 6), (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(at(pin, 5, 5), (gfx::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(at(pin, 32, 32), (gfx::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(at(pin, 39.5, 39.5), (gfx::Rgba8{0, 0, 255, 255}));
    // Beyond the 40-point background only the shadow draws, on top of everything.
    EXPECT_EQ(at(pin, 41, 2).a, 0);
    EXPECT_EQ(at(pin, 42, 42), (gfx::Rgba8{0, 255, 0, 255}));
}

TEST(QVLWendmoorAppearanceComposite, WithoutColoursOrImages) {
    gfx::ImagePtr background = solid(20, 20, {10, 20, 30, 255});
    gfx::ImagePtr icon = solid(4, 4, {200, 100, 50, 255});
    gfx::ImagePtr pin = QVLWendmoorAppearance::combineIconsWithBackground(
        background, nullptr, icon, 20, 22, 20, 9, std::nullopt, std::nullopt);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->size(), (cg::Size{22, 22}));
    EXPECT_EQ(at(pin, 10, 10), (gfx::Rgba8{200, 100, 50, 255}));  // icon 11 points at 4.5
    EXPECT_EQ(at(pin, 2, 2), (gfx::Rgba8{10, 20, 30, 255}));
    // Nothing but a size: a transparent square. Sizes that are not numbers: no image.
    gfx::ImagePtr empty = QVLWendmoorAppearance::combineIconsWithBackground(
        nullptr, nullptr, nullptr, 20, 22, 20, 9, cg::Color::black(), cg::Color::black());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(at(empty, 10, 10).a, 0);
    EXPECT_EQ(QVLWendmoorAppearance::combineIconsWithBackground(
                  background, nullptr, icon, NAN, NAN, NAN, NAN, std::nullopt, std::nullopt),
              nullptr);
    EXPECT_NE(QVLWendmoorAppearance::combineIconsWithBackground(
                  background, nullptr, icon, 20, 22, 1e300, -1e300, std::nullopt, std::nullopt),
              nullptr);
}

}  // namespace
