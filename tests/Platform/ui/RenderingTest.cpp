/*
 * Renders views and layers into bitmaps and checks chosen pixels. snapshotImage draws a view and
 * its subtree, and windows also draw on turns of the main run loop. Helpers map a point to its
 * pixel through the image's scale, compare colours within a tolerance, and count dark opaque
 * pixels to find drawn text. Each test ends by resetting the shared Animator, so an animation
 * started in one test cannot reach the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/ImageDecoder.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Animator.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/ShapeLayer.h"
#include "Platform/ui/TextLayer.h"
#include "Platform/ui/View.h"
#include "Platform/ui/Window.h"
#include "support/ProcessScratchFolder.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace rendering_test {

using namespace ui;

namespace {

const gfx::Rgba8 kWhite{255, 255, 255, 255};
const gfx::Rgba8 kRed{255, 0, 0, 255};
const gfx::Rgba8 kBlue{0, 0, 255, 255};

// The pixel under a point of the snapshot (scale 2).
gfx::Rgba8 at(const gfx::ImagePtr& image, double x, double y) {
    // A point is scaled to pixels and then truncated. For example, (30, 30) at scale 2 reads pixel
    // (60, 60).
    return image->pixelAt(static_cast<int>(x * image->scale()),
                          static_cast<int>(y * image->scale()));
}

// Each channel, alpha included, may differ by the tolerance, which absorbs rounding in blending.
bool near(gfx::Rgba8 a, gfx::Rgba8 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Dark pixels inside a rectangle of points: where text was drawn.
int darkPixels(const gfx::ImagePtr& image, const cg::Rect& r) {
    // Pixel bounds come from the rectangle times the scale, with the end excluded. A pixel counts
    // when its alpha is above 200 and every colour channel is below 100.
    int count = 0;
    double s = image->scale();
    for (int y = static_cast<int>(r.minY() * s); y < static_cast<int>(r.maxY() * s); ++y) {
        for (int x = static_cast<int>(r.minX() * s); x < static_cast<int>(r.maxX() * s); ++x) {
            auto p = image->pixelAt(x, y);
            count += (p.a > 200 && p.r < 100 && p.g < 100 && p.b < 100) ? 1 : 0;
        }
    }
    return count;
}

class Rendering : public testing::Test {
  protected:
    void TearDown() override { Animator::shared().reset(); }
};

}  // namespace

TEST_F(Rendering, ASmallTreeShowsBackgroundsBordersAndLabelText) {
    auto root = View::create({0, 0, 120, 60});
    root->setBackgroundColor(cg::Color::white());
    auto box = View::create({10, 10, 40, 40});
    box->setBackgroundColor(cg::Color::rgba(1, 0, 0));
    box->layer()->setBorderWidth(2);
    box->layer()->setBorderColor(cg::Color::rgba(0, 0, 1));
    root->addSubview(box);
    auto label = Label::create({60, 10, 55, 40});
    label->setText("Hello");
    root->addSubview(label);

    auto image = root->snapshotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->scale(), Screen::kDefaultScale);
    // 120 x 60 points at the default scale give 240 x 120 pixels.
    EXPECT_EQ(image->pixelWidth(), 240);
    EXPECT_EQ(image->pixelHeight(), 120);
    EXPECT_TRUE(near(at(image, 5, 5), kWhite));
    EXPECT_TRUE(near(at(image, 30, 30), kRed));
    // The 2-point border is drawn inside the box's 10..50 span. So x 10.5 and 49.5 are blue, while
    // y 12.5 is already past it and red.
    EXPECT_TRUE(near(at(image, 10.5, 30), kBlue));  // the border, inside the edge
    EXPECT_TRUE(near(at(image, 49.5, 30), kBlue));
    EXPECT_TRUE(near(at(image, 30, 12.5), kRed));  // just inside the 2-point border
    EXPECT_GT(darkPixels(image, {60, 10, 55, 40}), 20);
    EXPECT_EQ(darkPixels(image, {60, 10, 55, 8}), 0);  // centred vertically: nothing at the top

    // A round trip through the PNG writer and decoder keeps the size. The file is deleted
    // afterwards.
    auto path = qv_test::ProcessScratchFolder::path() / "ui-rendering-tree.png";
    ASSERT_TRUE(gfx::PngEncoder::writeFile(*image, path));
    auto decoded = gfx::ImageDecoder::decodeFile(path);
    ASSERT_TRUE(decoded.image);
    EXPECT_EQ(decoded.image->pixelWidth(), 240);
    std::filesystem::remove(path);
}

TEST_F(Rendering, CornersClipAlphaFadesHiddenViewsVanish) {
    auto root = View::create({0, 0, 100, 100});
    root->setBackgroundColor(cg::Color::white());
    auto round = View::create({0, 0, 40, 40});
    round->setBackgroundColor(cg::Color::rgba(1, 0, 0));
    // A radius of half the side makes a circle. With clipping, the inner square is cut to it too.
    // (1, 1) lies outside and shows white; (8, 8) is about 17 points from the centre (20, 20), so
    // it stays blue.
    round->layer()->setCornerRadius(20);
    auto inner = View::create({0, 0, 10, 10});  // in the clipped-away corner
    inner->setBackgroundColor(cg::Color::rgba(0, 0, 1));
    round->addSubview(inner);
    round->setClipsToBounds(true);
    root->addSubview(round);
    auto faded = View::create({50, 0, 40, 40});
    faded->setBackgroundColor(cg::Color::black());
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto hidden = View::create({0, 50, 40, 40});
    hidden->setBackgroundColor(cg::Color::black());
    hidden->setHidden(true);
    root->addSubview(hidden);

    auto image = root->snapshotImage(1.0);
    EXPECT_TRUE(near(at(image, 1, 1), kWhite));  // outside the circle, inner clipped
    EXPECT_TRUE(near(at(image, 20, 20), kRed));
    EXPECT_TRUE(near(at(image, 8, 8), kBlue));  // inside the circle, inner shows
    // Black at alpha 0.5 over white gives 127.5, and the tolerance of 2 accepts 128.
    EXPECT_TRUE(near(at(image, 70, 20), {128, 128, 128, 255}, 2));
    EXPECT_TRUE(near(at(image, 20, 70), kWhite));
}

TEST_F(Rendering, ImagesFitTheirViewAndTemplatesTakeTheTint) {
    auto root = View::create({0, 0, 100, 50});
    root->setBackgroundColor(cg::Color::white());
    // A template image draws in the view's tint instead of its own black. The square fits its 50 x
    // 50 view exactly.
    auto mark = gfx::Image::filled(10, 10, {0, 0, 0, 255}, 1.0)
                    ->withRenderingMode(gfx::RenderingMode::AlwaysTemplate);
    auto tinted = ImageView::create(mark);
    tinted->setFrame({0, 0, 50, 50});
    tinted->setContentMode(ContentMode::ScaleAspectFit);
    tinted->setTintColor(cg::Color::rgba(0, 1, 0));
    root->addSubview(tinted);
    auto wide = ImageView::create(gfx::Image::filled(20, 10, kRed, 1.0));
    wide->setFrame({50, 0, 50, 50});
    // Aspect fit scales 20 x 10 by 2.5, giving 50 x 25 at y 12.5..37.5. So y 5 and 45 stay white
    // and y 25 is red.
    wide->setContentMode(ContentMode::ScaleAspectFit);  // 50 x 25 in the middle
    root->addSubview(wide);

    auto image = root->snapshotImage(1.0);
    EXPECT_TRUE(near(at(image, 25, 25), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(image, 75, 5), kWhite));
    EXPECT_TRUE(near(at(image, 75, 25), kRed));
    EXPECT_TRUE(near(at(image, 75, 45), kWhite));
}

TEST_F(Rendering, ShapeTextMaskAndShadowLayersDraw) {
    auto root = View::create({0, 0, 200, 100});
    root->setBackgroundColor(cg::Color::white());

    // A triangle outline of a quadratic curve, filled red and stroked blue.
    auto shape = ShapeLayer::create();
    shape->setFrame({0, 0, 100, 100});
    cg::Path path;
    path.moveTo({10, 90});
    path.lineTo({90, 90});
    path.quadCurveTo({90, 10}, {50, 10});
    path.close();
    shape->setPath(path);
    shape->setFillColor(cg::Color::rgba(1, 0, 0));
    shape->setStrokeColor(cg::Color::rgba(0, 0, 1));
    shape->setLineWidth(4);
    root->layer()->addSublayer(shape);

    auto text = TextLayer::create();
    text->setFrame({110, 0, 90, 40});
    text->setString("Level 2");
    text->setFontSize(16);
    text->setForegroundColor(cg::Color::black());
    root->layer()->addSublayer(text);

    // Only the left half of this square shows through its mask.
    auto masked = View::create({110, 50, 40, 40});
    masked->setBackgroundColor(cg::Color::rgba(0, 0, 1));
    // The mask covers only x 0..20 of the 40-wide square. Point (120, 70) is inside it, while
    // (140, 70) falls outside and shows the white background.
    auto mask = Layer::create();
    mask->setFrame({0, 0, 20, 40});
    mask->setBackgroundColor(cg::Color::black());
    masked->layer()->setMask(mask);
    root->addSubview(masked);

    auto shadowed = View::create({160, 50, 30, 30});
    shadowed->setBackgroundColor(cg::Color::white());
    // Full opacity, no blur and a 6-point drop give a sharp black copy at y 56..86 under the
    // square at 50..80. The strip at y 83 is shadow only.
    shadowed->layer()->setShadowOpacity(1);
    shadowed->layer()->setShadowOffset({0, 6});
    shadowed->layer()->setShadowRadius(0);
    root->addSubview(shadowed);

    auto image = root->snapshotImage(1.0);
    EXPECT_TRUE(near(at(image, 50, 70), kRed));
    EXPECT_TRUE(near(at(image, 50, 90), kBlue));  // on the stroke of the bottom line
    EXPECT_TRUE(near(at(image, 5, 5), kWhite));
    EXPECT_GT(darkPixels(image, {110, 0, 90, 40}), 20);
    EXPECT_TRUE(near(at(image, 120, 70), kBlue));
    EXPECT_TRUE(near(at(image, 140, 70), kWhite));
    EXPECT_TRUE(near(at(image, 175, 83), {0, 0, 0, 255}));  // shadow below the square
    EXPECT_TRUE(near(at(image, 175, 65), kWhite));          // the square itself
}

TEST_F(Rendering, AViewCanShowAnImageMadeElsewhere) {
    // Like the engine's GL frame: the view hands its layer a fresh picture per render.
    struct Hosting : View {
        int frames = 0;
        // Called each time the view renders. Whatever image it sets becomes the layer's contents.
        void displayLayer(Layer& layer) override {
            ++frames;
            layer.setContents(gfx::Image::filled(8, 8, {0, 128, 0, 255}, 1.0));
        }
    };
    auto root = View::create({0, 0, 40, 40});
    auto host = View::make<Hosting>(cg::Rect{10, 10, 20, 20});
    root->addSubview(host);
    auto image = root->snapshotImage(1.0);
    EXPECT_EQ(host->frames, 1);
    EXPECT_TRUE(near(at(image, 20, 20), {0, 128, 0, 255}));
    // Neither root nor host sets a background, so pixels outside the host stay transparent.
    EXPECT_EQ(at(image, 5, 5).a, 0);  // no background: transparent
}

TEST_F(Rendering, SnapshotsShowAnimationsAsTheyStandAndLayOutFirst) {
    auto root = View::create({0, 0, 20, 20});
    root->setBackgroundColor(cg::Color::white());
    auto v = View::create({0, 0, 20, 20});
    v->setBackgroundColor(cg::Color::black());
    root->addSubview(v);
    // Alpha goes linearly from 1 to 0 over one second. Half a second later it stands at 0.5, which
    // the snapshot shows as grey over white.
    View::animate(1.0, 0, AnimationOptions::CurveLinear, [&] { v->setAlpha(0); });
    dispatch::RunLoop::main().runFor(0.5);
    auto image = root->snapshotImage(1.0);
    EXPECT_TRUE(near(at(image, 10, 10), {128, 128, 128, 255}, 2));
    // Hidden and empty views.
    root->setHidden(true);
    // A hidden root still yields an image, but a transparent one. A view created with no frame
    // yields no image at all.
    EXPECT_EQ(root->snapshotImage(1.0)->pixelAt(0, 0).a, 0);
    EXPECT_EQ(View::create()->snapshotImage(), nullptr);
}

TEST_F(Rendering, AWindowsUpdatePassRunsEachRequestedRedrawOnce) {
    struct Counting : View {
        int draws = 0;
        // Counts calls and paints the given rectangle black.
        void draw(gfx::GraphicsContext& context, const cg::Rect& rect) override {
            ++draws;
            context.setFillColor(cg::Color::black());
            context.fillRect(rect);
        }
    };
    auto window = Window::create({0, 0, 50, 50});
    auto v = View::make<Counting>(cg::Rect{0, 0, 10, 10});
    EXPECT_EQ(v->draws, 0);
    window->addSubview(v);
    dispatch::RunLoop::main().runFor(0);
    // Adding the view to a window asks for a first draw. The next turn has nothing pending.
    EXPECT_EQ(v->draws, 1);  // drawn when first shown
    dispatch::RunLoop::main().runFor(0);
    EXPECT_EQ(v->draws, 1);
    v->setNeedsDisplay();
    v->setNeedsDisplay();
    // Two requests before one turn give a single draw.
    dispatch::RunLoop::main().runFor(0);
    EXPECT_EQ(v->draws, 2);
    auto image = window->snapshotImage(1.0);
    EXPECT_EQ(v->draws, 3);  // every render draws
    EXPECT_TRUE(near(at(image, 5, 5), {0, 0, 0, 255}));
}

}  // namespace rendering_test
