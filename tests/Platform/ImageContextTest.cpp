/*
 * Exercises ImageContext, which draws into a bitmap sized as point size times scale, and
 * GraphicsContext wrapped around a cairo context that the caller owns. Each test draws with the
 * fill, stroke, path, clip, mask, transform and blend calls, takes an Image with makeImage, and
 * checks chosen pixels, often right at shape edges, in straight-alpha RGBA. Other tests pass
 * sizes, numbers and state sequences outside the usual range and expect the context to ignore them
 * and keep drawing. The default scale that one test sets is shared by the whole process, so that
 * test puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Platform/gfx/ImageContext.h"

using cg::Color;
using cg::Path;
using cg::Point;
using cg::Rect;
using cg::Size;
using gfx::BlendMode;
using gfx::GraphicsContext;
using gfx::Image;
using gfx::ImageContext;
using gfx::ImagePtr;
using gfx::Rgba8;

namespace {

// Expected pixels in straight RGBA; kClear is what a non-opaque context holds where nothing was
// drawn.
constexpr Rgba8 kClear{0, 0, 0, 0};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

// Three-component colours; the tests expect them to fill fully opaque.
Color red() {
    return Color::rgba(1, 0, 0);
}
Color blue() {
    return Color::rgba(0, 0, 1);
}

// After recording the failure, this returns an empty image instead of null, so the caller can
// dereference it.
ImagePtr snapshot(const ImageContext& context) {
    auto image = context.makeImage();
    EXPECT_NE(image, nullptr);
    return image ? image : Image::create(0, 0, {});
}

// Alpha is held to the same tolerance as colour, and tolerance 0 demands exact values.
void expectPixel(const Image& image, int x, int y, Rgba8 expected, int tolerance = 0) {
    Rgba8 p = image.pixelAt(x, y);
    EXPECT_NEAR(p.r, expected.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, expected.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, expected.b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.a, expected.a, tolerance) << "at " << x << "," << y;
}

// A 4x4 image: left half opaque white, right half transparent; top-right pixel of the
// left half half transparent.
ImagePtr leftHalfMask(gfx::RenderingMode mode = gfx::RenderingMode::Automatic) {
    // Row-major order: pixel (x, y) is at y * 4 + x, so index 1 is x 1, y 0.
    std::vector<Rgba8> pixels(16, kClear);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x) {
            pixels[y * 4 + x] = {255, 255, 255, 255};
        }
    }
    pixels[1] = {255, 255, 255, 128};
    // mode decides how drawImage treats the picture; with AlwaysTemplate it is drawn in the fill
    // colour.
    return std::make_shared<const Image>(4, 4, pixels, 1.0, mode);
}

// Each pixel distinct, so a misplaced pixel shows.
ImagePtr numberedImage(int width, int height, double scale) {
    std::vector<Rgba8> pixels;
    for (int i = 0; i < width * height; ++i) {
        // Pixel i is (10i, 255 - 10i, 3i), so pixel 5 is (50, 205, 15); red stays distinct while i
        // is below 26, more than the 16 pixels the tests use.
        pixels.push_back({static_cast<std::uint8_t>(i * 10),
                          static_cast<std::uint8_t>(255 - i * 10), static_cast<std::uint8_t>(i * 3),
                          255});
    }
    return Image::create(width, height, pixels, scale);
}

}  // namespace

TEST(ImageContext, BitmapSizeFollowsPointSizeAndScale) {
    // 10.5 x 4 points at scale 2 make 21 x 8 pixels, while the image keeps the point size.
    ImageContext context({10.5, 4}, false, 2.0);
    EXPECT_EQ(context.pixelWidth(), 21);
    EXPECT_EQ(context.pixelHeight(), 8);
    auto image = snapshot(context);
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_EQ(image->size(), (Size{10.5, 4}));
    for (const auto& p : image->pixels()) {
        ASSERT_EQ(p, kClear);
    }
    // 0.1 * 30 is 3.0000000000000004 in doubles: still three pixels.
    EXPECT_EQ(ImageContext({0.1, 1}, false, 30.0).pixelWidth(), 3);
}

TEST(ImageContext, OpaqueContextStartsBlackAndStaysOpaque) {
    ImageContext context({4, 4}, true, 1.0);
    context.setFillColor(Color::rgba(1, 0, 0, 0.5));
    context.fillRect({0, 0, 2, 4});
    auto image = snapshot(context);
    expectPixel(*image, 0, 0, {128, 0, 0, 255}, 1);  // half red over black
    expectPixel(*image, 3, 3, kBlack);
    // On an opaque context, clearing gives black and not transparency, so the bitmap stays opaque.
    context.clearRect({0, 0, 4, 4});
    expectPixel(*snapshot(context), 0, 0, kBlack);
}

TEST(ImageContext, MissingScaleMeansTheDefaultScale) {
    // The default scale is shared by the whole process; the test sets it back to 1 at the end so
    // that later tests which omit a scale are not affected. At 3, a 2 x 1-point context is 6
    // pixels wide, and zero, negative or NaN scales also take the default.
    ImageContext::setDefaultScale(3.0);
    EXPECT_EQ(ImageContext(Size{2, 1}).pixelWidth(), 6);
    for (double scale : {0.0, -1.0, double(NAN)}) {
        EXPECT_EQ(ImageContext({2, 1}, false, scale).scale(), 3.0);
    }
    ImageContext::setDefaultScale(NAN);  // ignored
    EXPECT_EQ(ImageContext::defaultScale(), 3.0);
    ImageContext::setDefaultScale(1.0);
}

TEST(ImageContext, UnusableSizesGiveAContextWithoutPixels) {
    // Zero, negative, NaN and infinite sizes, a side of 40000, and 9000 x 9000 all give no bitmap;
    // every drawing call must then do nothing, and makeImage gives null.
    const Size sizes[] = {{0, 5}, {-1, 5}, {NAN, 1}, {INFINITY, 1}, {40000, 1}, {9000, 9000}};
    for (Size size : sizes) {
        ImageContext context(size, false, 1.0);
        EXPECT_FALSE(context.hasPixels()) << size.width << "x" << size.height;
        context.fillRect({0, 0, 10, 10});
        context.drawText("text", Point{0, 0}, {});
        EXPECT_EQ(context.makeImage(), nullptr);
    }
}

TEST(ImageContext, FillsCoverExactlyTheirPixelsWithStraightAlpha) {
    // 8 x 8 points at scale 2 make 16 x 16 pixels. The red rect spans points 2..6, which is pixels
    // 4..11, so 4 and 11 are inside and 3 and 12 just outside, showing that edges land on exact
    // pixels.
    ImageContext context({8, 8}, false, 2.0);
    context.setFillColor(red());
    context.fillRect({2, 2, 4, 4});
    context.setFillColor(Color::rgba(0, 0, 1, 0.5));
    context.fillRect({0, 0, 1, 1});
    context.setAlpha(0.5);
    context.setFillColor(blue());
    context.fillRect({7, 7, 1, 1});
    auto image = snapshot(context);
    expectPixel(*image, 4, 4, kRed);
    expectPixel(*image, 11, 11, kRed);
    expectPixel(*image, 3, 4, kClear);
    expectPixel(*image, 12, 11, kClear);
    // Half alpha is 127.5 on the 0..255 scale, hence 128 within 1; colour alpha and context alpha
    // must give the same result.
    expectPixel(*image, 1, 1, {0, 0, 255, 128}, 1);    // colour alpha
    expectPixel(*image, 15, 15, {0, 0, 255, 128}, 1);  // global alpha
}

TEST(ImageContext, StrokesFollowWidthCapAndDash) {
    ImageContext context({24, 24}, false, 1.0);
    context.setStrokeColor(blue());
    context.setLineWidth(2);
    context.strokeRect({2, 2, 6, 6});
    context.strokeLine({12, 3}, {18, 3});  // butt caps end at the points
    context.setLineCap(gfx::LineCap::Square);
    context.strokeLine({12, 7}, {18, 7});  // square caps reach one half width further
    context.setLineCap(gfx::LineCap::Butt);
    context.setLineDash({4, 4});
    context.strokeLine({0, 20}, {24, 20});
    context.setLineDash({-1, NAN});  // refused: solid again, context still usable
    context.strokeLine({0, 23}, {24, 23});
    auto image = snapshot(context);
    // The rect edge at x = 2 with width 2 covers x 1..3, so pixel 2 is blue and pixel 5 inside is
    // clear. The butt cap leaves pixel 11 clear on row 3, and the square cap reaches it on row 7.
    // The dash is on for 0..4, off for 4..8 and on for 8..12, giving pixels 1 and 9 blue and 5
    // clear. The line at y = 23 covers rows 22..24, so pixel 5 on row 22 shows the refused dash
    // left the line solid.
    expectPixel(*image, 2, 5, kBlue);   // on the left edge
    expectPixel(*image, 5, 5, kClear);  // inside
    expectPixel(*image, 11, 3, kClear);
    expectPixel(*image, 11, 7, kBlue);
    expectPixel(*image, 1, 20, kBlue);
    expectPixel(*image, 5, 20, kClear);
    expectPixel(*image, 9, 20, kBlue);
    expectPixel(*image, 5, 22, kBlue);
    EXPECT_TRUE(context.canDraw());
}

TEST(ImageContext, PathsFillByRuleAndCurvesStayInside) {
    ImageContext context({30, 10}, false, 1.0);
    context.setFillColor(red());
    Path nested;
    nested.addRect({0, 0, 10, 10});
    nested.addRect({3, 3, 4, 4});
    // Under the winding rule the inner rectangle of the first path is filled too; under even-odd
    // the inner rectangle of the second path stays a hole at pixel 15.
    context.fillPath(nested, gfx::FillRule::Winding);
    nested = Path();
    nested.addRect({10, 0, 10, 10});
    nested.addRect({13, 3, 4, 4});
    context.fillPath(nested, gfx::FillRule::EvenOdd);
    context.fillEllipse({20, 0, 10, 10});
    auto image = snapshot(context);
    expectPixel(*image, 5, 5, kRed);
    expectPixel(*image, 15, 5, kClear);
    expectPixel(*image, 11, 5, kRed);
    expectPixel(*image, 25, 5, kRed);
    expectPixel(*image, 20, 0, kClear);  // ellipse corner

    ImageContext curves({10, 10}, false, 1.0);
    curves.setFillColor(red());
    Path arch;
    arch.moveTo({0, 10});
    arch.quadCurveTo({5, -10}, {10, 10});  // peak of the curve at y = 0
    arch.close();
    curves.fillPath(arch);
    auto archImage = snapshot(curves);
    // The curve has x = 10t, so it lies at y = 6.4 at x = 1 and at y = 3.6 at x = 2. Pixel (1, 1)
    // is wholly above it and stays clear; pixel (5, 2) lies below the curve, which is at y = 0.4
    // by x = 6, and is filled.
    expectPixel(*archImage, 5, 2, kRed);
    expectPixel(*archImage, 1, 1, kClear);
}

TEST(ImageContext, TransformsMoveScaleAndTurnUserSpace) {
    ImageContext context({12, 12}, false, 1.0);
    context.setFillColor(red());
    context.saveState();
    context.translateBy(10, 0);
    // A quarter turn sends (x, y) to (-y, x) before the shift by 10, so the rect's y 0..2 becomes
    // x 10..8 and its x 0..4 becomes y 0..4, which is why pixels (9, 1) and (9, 3) are red.
    context.rotateBy(std::numbers::pi / 2);
    context.fillRect({0, 0, 4, 2});  // becomes x 8..10, y 0..4
    auto expected = cg::AffineTransform::makeTranslation(10, 0).rotatedBy(std::numbers::pi / 2);
    EXPECT_NEAR(context.transform().c, expected.c, 1e-12);
    context.restoreState();
    EXPECT_TRUE(context.transform().isIdentity());
    // After the restore, scaling starts again from identity: the rect (1, 4, 1, 1) doubled covers
    // pixels 2..3 across and 8..9 down, and pixel 4 is already outside.
    context.scaleBy(2, 2);
    context.fillRect({1, 4, 1, 1});  // pixels 2..3, 8..9
    auto image = snapshot(context);
    expectPixel(*image, 9, 1, kRed);
    expectPixel(*image, 9, 3, kRed);
    expectPixel(*image, 1, 1, kClear);
    expectPixel(*image, 2, 8, kRed);
    expectPixel(*image, 3, 9, kRed);
    expectPixel(*image, 4, 9, kClear);
}

TEST(ImageContext, StateStackRestoresColoursAlphaBlendAndClip) {
    ImageContext context({4, 4}, false, 1.0);
    context.setFillColor(red());
    context.saveState();
    context.setFillColor(blue());
    context.setAlpha(0.25);
    context.setBlendMode(BlendMode::Multiply);
    context.setLineWidth(5);
    context.clipToRect({0, 0, 1, 1});
    EXPECT_EQ(context.savedStateCount(), 1);
    context.restoreState();
    // A restore with nothing saved leaves the count at 0 and changes nothing. Every setting made
    // after the save, the clip included, is undone, so the fill reaches pixel (3, 3) in red.
    context.restoreState();  // unbalanced: ignored
    EXPECT_EQ(context.savedStateCount(), 0);
    EXPECT_EQ(context.fillColor(), red());
    EXPECT_EQ(context.alpha(), 1.0);
    EXPECT_EQ(context.blendMode(), BlendMode::Normal);
    EXPECT_EQ(context.lineWidth(), 1.0);
    context.fillRect({0, 0, 4, 4});
    expectPixel(*snapshot(context), 3, 3, kRed);
}

TEST(ImageContext, OutsideNumbersNeverBreakTheContext) {
    ImageContext context({4, 4}, false, 1.0);
    context.setFillColor(red());
    context.saveState();
    // A zero scale collapses user space; canDraw reports it, and the fill and clip made in the
    // meantime must leave no mark.
    context.scaleBy(0, 0);
    EXPECT_FALSE(context.canDraw());
    context.fillRect({0, 0, 4, 4});
    context.clipToRect({0, 0, 1, 1});
    context.restoreState();
    EXPECT_TRUE(context.canDraw());
    context.saveState();
    context.translateBy(NAN, 1);
    context.fillRect({0, 0, 4, 4});
    context.restoreState();

    Path broken;
    broken.moveTo({0, 0});
    broken.lineTo({NAN, 4});
    broken.lineTo({4, INFINITY});
    context.fillPath(broken);
    context.fillRect({NAN, 0, 4, 4});
    context.strokeRect({0, 0, INFINITY, 4});
    context.setLineWidth(NAN);
    context.setMiterLimit(NAN);
    context.setFillColor(Color::rgba(NAN, 0, 0, NAN));  // clamps to transparent black
    context.fillRect({0, 0, 1, 1});
    // Pixel (0, 0) lies under every red fill above, so its staying clear shows that the fills with
    // a zero scale, a NaN offset, a non-finite path and a non-finite rect were all dropped.
    EXPECT_EQ(snapshot(context)->pixelAt(0, 0), kClear);

    context.setFillColor(red());
    context.fillRect({3, 3, 1, 1});
    expectPixel(*snapshot(context), 3, 3, kRed);
    context.saveState();
    context.clipToRect({NAN, 0, 1, 1});  // clips everything out
    context.fillRect({0, 0, 4, 4});
    context.restoreState();
    expectPixel(*snapshot(context), 0, 3, kClear);
    // A cairo error status sticks once it is set, so SUCCESS after all of this shows that none of
    // the bad numbers put cairo into an error state.
    EXPECT_EQ(cairo_status(context.cairo()), CAIRO_STATUS_SUCCESS);
}

TEST(ImageContext, RectAndPathClipsLimitDrawingUntilRestored) {
    ImageContext context({10, 10}, false, 1.0);
    context.setFillColor(red());
    context.saveState();
    context.clipToRect({0, 0, 5, 10});
    // The bounding box reports the rect clip in user space; the disc clip that follows is
    // intersected with it.
    EXPECT_EQ(context.clipBoundingBox(), Rect(0, 0, 5, 10));
    Path disc;
    disc.addEllipse({0, 0, 10, 10});
    context.clipToPath(disc);
    context.fillRect({0, 0, 10, 10});
    context.restoreState();
    auto image = snapshot(context);
    // (3, 5) lies in both clips, (7, 5) lies in the disc but right of x = 5, and (0, 0) lies in
    // the rect but outside the disc; after the restore, a fill at (9, 9) is no longer clipped.
    expectPixel(*image, 3, 5, kRed);
    expectPixel(*image, 7, 5, kClear);  // right of the rectangle clip
    expectPixel(*image, 0, 0, kClear);  // outside the disc
    context.fillRect({9, 9, 1, 1});
    expectPixel(*snapshot(context), 9, 9, kRed);
}

TEST(ImageContext, ImagesDrawAtTheirPointSizeAndScaleIntoRects) {
    auto picture = numberedImage(4, 4, 2.0);  // 2 x 2 points
    ImageContext context({6, 6}, false, 2.0);
    // The 4 x 4-pixel picture at scale 2 is 2 x 2 points; drawn at point (1, 1) in a scale-2
    // context, it lands on pixels 2..5 and is copied pixel for pixel, because both scales agree.
    context.drawImage(*picture, Point{1, 1});
    auto image = snapshot(context);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ASSERT_EQ(image->pixelAt(x + 2, y + 2), picture->pixelAt(x, y)) << x << "," << y;
        }
    }
    // Pixels 1 and 6 lie just outside the drawn block 2..5.
    expectPixel(*image, 1, 1, kClear);
    expectPixel(*image, 6, 6, kClear);

    auto tiny = numberedImage(2, 2, 1.0);
    ImageContext stretched({8, 8}, false, 1.0);
    // Each pixel of the 2 x 2 source covers a 4 x 4 block, and the sampled pixels must equal their
    // source exactly.
    stretched.drawImage(*tiny, Rect(0, 0, 8, 8));
    stretched.drawImage(ImagePtr(), Rect(0, 0, 8, 8));  // nothing, no crash
    auto big = snapshot(stretched);
    EXPECT_EQ(big->pixelAt(1, 1), tiny->pixelAt(0, 0));
    EXPECT_EQ(big->pixelAt(6, 6), tiny->pixelAt(1, 1));
    EXPECT_EQ(big->pixelAt(7, 0), tiny->pixelAt(1, 0));  // edges do not fade

    ImageContext faded({2, 2}, false, 1.0);
    faded.drawImage(*tiny, Rect(0, 0, 2, 2), BlendMode::Normal, 0.5);
    // A drawing opacity of 0.5 halves alpha, giving 128 within 1.
    EXPECT_NEAR(snapshot(faded)->pixelAt(0, 0).a, 128, 1);
}

TEST(ImageContext, TemplateImagesDrawInTheFillColour) {
    auto mask = leftHalfMask(gfx::RenderingMode::AlwaysTemplate);
    ImageContext context({4, 4}, false, 1.0);
    context.setFillColor(red());
    // A template image gives only its alpha, so the fill colour shows with full, half or no alpha;
    // drawImageAsMask below does the same for an image without template mode, using the colour it
    // is given.
    context.drawImage(*mask, Rect(0, 0, 4, 4));
    auto image = snapshot(context);
    expectPixel(*image, 0, 0, kRed);
    expectPixel(*image, 1, 0, {255, 0, 0, 128}, 1);
    expectPixel(*image, 3, 3, kClear);

    ImageContext explicitMask({4, 4}, false, 1.0);
    explicitMask.drawImageAsMask(*leftHalfMask(), Rect(0, 0, 4, 4), blue());
    expectPixel(*snapshot(explicitMask), 0, 2, kBlue);
}

TEST(ImageContext, BlendModesActOnlyInsideTheDrawnShape) {
    ImageContext context({8, 4}, false, 1.0);
    // Tinting: image first, then the colour kept to the image's alpha.
    context.drawImage(*leftHalfMask(), Rect(0, 0, 4, 4));
    context.setFillColor(blue());
    context.fillRect({6, 0, 2, 4});  // outside the tint rectangle
    context.setBlendMode(BlendMode::SourceIn);
    context.setFillColor(red());
    // SourceIn keeps the red to the alpha already there, and only inside the fill rect: the blue
    // rect at x 6..8 survives, and pixel (3, 0), transparent in the image, ends clear.
    context.fillRect({0, 0, 4, 4});
    auto image = snapshot(context);
    expectPixel(*image, 0, 0, kRed);
    expectPixel(*image, 1, 0, {255, 0, 0, 128}, 1);
    expectPixel(*image, 3, 0, kClear);
    expectPixel(*image, 7, 0, kBlue);

    // Masking: the destination kept where the drawn image has alpha, only in its rect.
    ImageContext masked({8, 4}, false, 1.0);
    masked.setFillColor(red());
    masked.fillRect({0, 0, 8, 4});
    // DestinationIn keeps the red only where the image has alpha: (3, 0) lies in the image's
    // transparent half and is cleared, while (6, 0) lies outside the drawn rect and keeps its red.
    masked.drawImage(*leftHalfMask(), Rect(0, 0, 4, 4), BlendMode::DestinationIn, 1.0);
    auto maskedImage = snapshot(masked);
    expectPixel(*maskedImage, 0, 0, kRed);
    expectPixel(*maskedImage, 3, 0, kClear);
    expectPixel(*maskedImage, 6, 0, kRed);

    ImageContext mixed({3, 1}, false, 1.0);
    mixed.setFillColor(Color::rgba(200 / 255.0, 100 / 255.0, 50 / 255.0));
    mixed.fillRect({0, 0, 3, 1});
    mixed.setBlendMode(BlendMode::Multiply);
    mixed.setFillColor(Color::rgba(128 / 255.0, 1, 0));
    mixed.fillRect({0, 0, 1, 1});
    mixed.setBlendMode(BlendMode::Copy);
    mixed.setFillColor(Color::rgba(0, 0, 1, 0.5));
    mixed.fillRect({1, 0, 1, 1});
    mixed.setBlendMode(BlendMode::Clear);
    mixed.fillRect({2, 0, 1, 1});
    auto mixedImage = snapshot(mixed);
    // Multiply takes each channel's product over 255: 200 x 128 / 255 is about 100, 100 x 255 /
    // 255 is 100, and 50 x 0 is 0. Copy replaces the pixel with half-transparent blue instead of
    // blending it in, and Clear empties the pixel.
    expectPixel(*mixedImage, 0, 0, {100, 100, 0, 255}, 1);
    expectPixel(*mixedImage, 1, 0, {0, 0, 255, 128}, 1);
    expectPixel(*mixedImage, 2, 0, kClear);
}

TEST(ImageContext, ImageMaskClipLetsThroughByAlphaOrLuminance) {
    // Alpha: left half lets through, its top-right pixel by half.
    ImageContext context({6, 4}, false, 1.0);
    context.setFillColor(red());
    context.saveState();
    // The mask's alpha scales the fill: full on the left half, half at (1, 0), none on the right
    // half, and nothing beyond the mask rect at x 4..6.
    context.clipToMask(*leftHalfMask(), Rect(0, 0, 4, 4));
    context.fillRect({0, 0, 6, 4});
    context.restoreState();
    auto image = snapshot(context);
    expectPixel(*image, 0, 3, kRed);
    expectPixel(*image, 1, 0, {255, 0, 0, 128}, 1);
    expectPixel(*image, 2, 3, kClear);
    expectPixel(*image, 5, 3, kClear);  // outside the mask rectangle
    context.fillRect({5, 0, 1, 1});     // the mask is gone after restore
    expectPixel(*snapshot(context), 5, 0, kRed);

    // Luminance: white lets through, black holds back, whatever the alpha says.
    std::vector<Rgba8> pixels = {{255, 255, 255, 255}, {0, 0, 0, 255}};
    ImageContext byLuminance({2, 1}, false, 1.0);
    // In luminance mode the colour decides and not the alpha: both pixels are opaque, yet only the
    // white one lets the fill through.
    byLuminance.clipToMask(Image(2, 1, pixels), Rect(0, 0, 2, 1), gfx::MaskMode::Luminance);
    byLuminance.setFillColor(red());
    byLuminance.fillRect({0, 0, 2, 1});
    auto luminanceImage = snapshot(byLuminance);
    expectPixel(*luminanceImage, 0, 0, kRed);
    expectPixel(*luminanceImage, 1, 0, kClear);
}

TEST(ImageContext, MaskClipKeepsWhatWasThereAndNestedMasksMultiply) {
    ImageContext context({4, 4}, false, 1.0);
    context.setFillColor(blue());
    context.fillRect({0, 0, 4, 4});
    std::vector<Rgba8> half(16, {255, 255, 255, 128});
    context.clipToMask(*leftHalfMask(), Rect(0, 0, 4, 4));
    // The two clips multiply. At (0, 0), 1 x 0.5 lets half the red over the blue; at (1, 0), 0.5 x
    // 0.5 gives about 64 red and 191 blue; at (3, 0), the first mask's zero keeps the blue.
    context.clipToMask(Image(4, 4, half), Rect(0, 0, 4, 4));
    context.setFillColor(red());
    context.fillRect({0, 0, 4, 4});
    auto image = snapshot(context);
    expectPixel(*image, 0, 0, {128, 0, 127, 255}, 2);  // half red over blue
    expectPixel(*image, 1, 0, {64, 0, 191, 255}, 2);   // a quarter red
    expectPixel(*image, 3, 0, kBlue);                  // untouched by the clip
}

TEST(ImageContext, ColouringAMonochromeImageThroughAMaskClip) {
    // The platform recipe: context alpha = colour alpha, clip to the image, fill.
    std::vector<Rgba8> disc(64, kClear);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Pixels whose corner coordinates lie within distance 3 of (3.5, 3.5) are set: (4, 4),
            // at 0.5 squared distance, is inside, and (0, 0), at 24.5, is outside. Only their
            // alpha matters through the clip.
            if ((x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5) < 9) {
                disc[y * 8 + x] = {10, 20, 30, 255};
            }
        }
    }
    Image picture(8, 8, disc, 2.0);
    for (double alpha : {1.0, 0.5}) {
        // The 8 x 8-pixel picture at scale 2 is 4 x 4 points, and the context of that size at
        // scale 2 has the same 8 x 8 pixels, so mask and bitmap line up.
        ImageContext context(picture.size(), false, 2.0);
        Color colour = Color::rgba(0, 1, 0, alpha);
        context.setAlpha(colour.alpha);
        context.clipToMask(picture, Rect({0, 0}, picture.size()));
        context.setFillColor(colour);
        context.fillRect(Rect({0, 0}, picture.size()));
        auto image = snapshot(context);
        // Alpha applies twice, once as context alpha and once in the fill colour, so 0.5 gives 255
        // x 0.25, about 64, while 1.0 gives 255; the disc's own colour never shows.
        expectPixel(*image, 4, 4, {0, 255, 0, static_cast<std::uint8_t>(255 * alpha * alpha)}, 1);
        expectPixel(*image, 0, 0, kClear);
    }
}

TEST(ImageContext, CairoAccessorDrawsInTheSameUserSpace) {
    ImageContext context({4, 4}, false, 2.0);
    context.translateBy(2, 0);
    // The accessor's cairo context carries the device scale and the translation: 2 points at scale
    // 2 move the 1 x 1-point rect to pixels 4..5.
    cairo_t* cr = context.cairo();
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    auto image = snapshot(context);
    expectPixel(*image, 4, 0, kRed);
    expectPixel(*image, 0, 0, kClear);
}

TEST(ImageContext, BorrowedCairoContextIsLeftAsItWasGiven) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    // The caller's scale and line width are set before wrapping, so that the checks below can show
    // they come back unchanged.
    cairo_scale(cr, 2, 2);
    cairo_set_line_width(cr, 7);
    {
        // The wrapper's state changes, the save left open included, are undone when it goes out of
        // scope: the matrix returns to scale 2 with no offset, and the line width returns to 7.
        GraphicsContext context(cr);
        context.saveState();
        context.translateBy(1, 0);
        context.setLineWidth(1);
        context.setFillColor(red());
        // A translation of 1 at scale 2 puts the 1-point square at device x 2..3, so pixel 2 of
        // the first row turns red and pixel 0 stays untouched.
        context.fillRect({0, 0, 1, 1});  // device pixels 2..3, 0..1
        context.saveState();             // left unbalanced on purpose
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    EXPECT_EQ(matrix.xx, 2.0);
    EXPECT_EQ(matrix.x0, 0.0);
    EXPECT_EQ(cairo_get_line_width(cr), 7.0);
    cairo_destroy(cr);
    // The surface is flushed before its memory is read, as cairo requires after drawing. ARGB32
    // keeps each pixel as one native 32-bit word, and opaque red is 0xffff0000.
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    EXPECT_EQ(data[2], 0xffff0000u);
    EXPECT_EQ(data[0], 0u);
    cairo_surface_destroy(surface);

    // A wrapper with no cairo context must accept drawing calls and draw nothing; the test passes
    // as long as none of them crashes.
    GraphicsContext nothing(nullptr);  // safe no-ops
    nothing.fillRect({0, 0, 1, 1});
    nothing.drawText("x", Point{0, 0}, {});
}
