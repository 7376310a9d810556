/*
 * Checks how the pin-with-text marker composes its icon: the pin on top, the marker text centred
 * in lines beneath it, and the anchor on the pin's centre. Each test sets the appearance, pin
 * image, text or cluster count first and then calls setImageForMarker. That call renders the icon,
 * records it in lastRenderedIcon and hands it to the fake adapter. The tests also cover when a
 * render is reused, where the cluster badge goes, and that unusable sizes still give a finite
 * anchor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MarkerIconTestSupport.h"
#include "Platform/gfx/FixedTextMeasurer.h"
#include "Platform/ui/NibRegistry.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerPinWithTextWrapper.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"

namespace {

using marker_icon_testing::countPixels;
using marker_icon_testing::isColour;
using marker_icon_testing::pixelAtPoint;
using marker_icon_testing::samePixels;
using marker_icon_testing::solidImage;

class QVLIndoorMapMarkerPinWithTextWrapperTest : public ::testing::Test {
  protected:
    QVLIndoorMapMarkerPinWithTextWrapperPtr marker_ =
        QVLIndoorMapMarkerPinWithTextWrapper::create();
    std::shared_ptr<fake::MarkerAdapter> adapter_ = std::make_shared<fake::MarkerAdapter>();
};

TEST_F(QVLIndoorMapMarkerPinWithTextWrapperTest, NibGivesTheViewWithLabelAndPinInside) {
    auto view = std::dynamic_pointer_cast<QVLIndoorMapPinWithTextMarkerView>(
        ui::NibRegistry::shared().instantiateFirst("PinWithTextMarkerView"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->textLabel(), nullptr);
    ASSERT_NE(view->pinImageView(), nullptr);
    EXPECT_EQ(view->textLabel()->superview(), view);
    EXPECT_EQ(view->pinImageView()->superview(), view);
    EXPECT_NE(marker_->markerIconView(), nullptr);
    EXPECT_NE(marker_->markerIconView(), view);  // every marker has a view of its own
    // Pin-with-text markers take part in clustering by default.
    EXPECT_TRUE(marker_->shouldClusterMarker());
}

TEST_F(QVLIndoorMapMarkerPinWithTextWrapperTest, PinStandsAboveTheCentredText) {
    // The fixed measurer is in force only for this scope and makes sizes predictable; the wider
    // line, "Information", sets the 55-point width.
    gfx::TextMeasurer::ScopedCurrent measurer(std::make_shared<gfx::FixedTextMeasurer>(5, 10));
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    appearance->setMarkerColor("00FF00");
    appearance->setFontColor("0000FF");
    appearance->setMarkerPinSize(12);
    appearance->setMarkerPinPadding(2);
    marker_->setMarkerAppearance(appearance);
    marker_->setMarkerPinImage(solidImage(24, 24, {255, 0, 0, 255}));
    marker_->setMarkerText("Information desk");
    marker_->setImageForMarker(adapter_);

    // "Information" / "desk": 55 wide, lines 1 + 10 high, two of them.
    gfx::ImagePtr icon = marker_->lastRenderedIcon();
    ASSERT_NE(icon, nullptr);
    // The height is the 12-point pin, 2 points of pin padding and two 11-point lines: 12 + 2 + 22
    // = 36.
    EXPECT_EQ(icon->size(), (cg::Size{55, 12 + 2 * 11 + 2}));
    EXPECT_EQ(adapter_->icon(), icon);
    // The anchor sits on the pin's centre: x is half the width, and y is the pin's middle, 6, over
    // the height, 36.
    EXPECT_EQ(marker_->markerAnchor(), (cg::Point{0.5, 6.0 / 36.0}));
    EXPECT_EQ(marker_->lastUsedText(), (QVLIndoorMapMarkerPinWithTextWrapper::LastUsedText(
                                           std::optional<std::string>("Information desk"))));
    // The pin, coloured, in the square (21.5, 0, 12, 12); nothing beside it.
    EXPECT_TRUE(isColour(pixelAtPoint(icon, 27.5, 6), {0, 255, 0, 255}));
    // 20.5 and 34.5 lie one point outside the pin square, whose left edge is (55 - 12) / 2 = 21.5,
    // so transparency there shows the pin stays inside its square.
    EXPECT_EQ(pixelAtPoint(icon, 20.5, 6).a, 0);
    EXPECT_EQ(pixelAtPoint(icon, 34.5, 6).a, 0);
    // The text below it, in the font colour.
    EXPECT_GT(countPixels(icon, {0, 14, 55, 22},
                          [](gfx::Rgba8 p) {
                              // The tolerance of 60 admits anti-aliased glyph edges; the band
                              // starts at y 14, below the pin and its padding, and is 22 high for
                              // the two lines.
                              return isColour(p, {0, 0, 255, 255}, 60);
                          }),
              20);
}

TEST_F(QVLIndoorMapMarkerPinWithTextWrapperTest, RedrawsOnlyWhenTheTextOrThePinChanged) {
    marker_->setImageForMarker(adapter_);  // no text: pin alone
    gfx::ImagePtr bare = marker_->lastRenderedIcon();
    ASSERT_NE(bare, nullptr);
    // An empty inner optional records a render without text, which differs from having nothing
    // recorded, as after the pin change below.
    EXPECT_EQ(marker_->lastUsedText(),
              (QVLIndoorMapMarkerPinWithTextWrapper::LastUsedText(std::optional<std::string>())));
    EXPECT_NE(marker_->markerPinImage(), nullptr);  // the bundle's default pin

    marker_->setImageForMarker(adapter_);
    // The text and pin are unchanged, so the same image object is handed over again.
    EXPECT_EQ(marker_->lastRenderedIcon(), bare);

    marker_->setMarkerText("Cafe");
    marker_->setImageForMarker(adapter_);
    gfx::ImagePtr withText = marker_->lastRenderedIcon();
    EXPECT_NE(withText, bare);
    EXPECT_GT(withText->size().height, bare->size().height);

    marker_->setMarkerText("Cafe");  // the same text again
    marker_->setImageForMarker(adapter_);
    EXPECT_EQ(marker_->lastRenderedIcon(), withText);

    marker_->setMarkerPinImage(solidImage(24, 24, {255, 0, 0, 255}));
    // Changing the pin clears the recorded text, which forces the next call to draw afresh.
    EXPECT_FALSE(marker_->lastUsedText().has_value());
    marker_->setImageForMarker(adapter_);
    EXPECT_NE(marker_->lastRenderedIcon(), withText);
}

TEST_F(QVLIndoorMapMarkerPinWithTextWrapperTest, BadgeStartsInsideTheRightEdgeOfThePin) {
    auto appearance = QVLIndoorMapTextMarkerAppearance::create();
    marker_->setMarkerAppearance(appearance);
    marker_->setMarkerText("Bakery");
    marker_->setClusterCount(4);
    marker_->setImageForMarker(adapter_);
    gfx::ImagePtr icon = marker_->lastRenderedIcon();
    ASSERT_NE(icon, nullptr);
    double s = appearance->markerPinSize();
    gfx::ImagePtr expected = QVLMapTextMarkerFactory::addClusterCountToIcon(
        icon, 4, {icon->size().width / 2 + s / 2 - 2, 0}, 0, appearance);
    EXPECT_TRUE(samePixels(adapter_->icon(), expected));

    marker_->setClusterCount(1);
    marker_->setImageForMarker(adapter_);
    // A count of 1 shows no badge, so the adapter gets the plain rendered icon itself.
    EXPECT_EQ(adapter_->icon(), icon);
}

TEST_F(QVLIndoorMapMarkerPinWithTextWrapperTest, UnusableSizesFromAHostDrawSafely) {
    // Not-a-number, infinity, negative and huge values are each applied to all three sizes at
    // once; streaming size names the failing value.
    for (float size : {NAN, INFINITY, -5.0F, 1e30F}) {
        auto marker = QVLIndoorMapMarkerPinWithTextWrapper::create();
        auto appearance = QVLIndoorMapTextMarkerAppearance::create();
        appearance->setMarkerPinSize(size);
        appearance->setMarkerPinPadding(size);
        appearance->setMarkerLinePadding(size);
        marker->setMarkerAppearance(appearance);
        marker->setMarkerText("Info");
        marker->setImageForMarker(adapter_);
        cg::Point anchor = marker->markerAnchor();
        EXPECT_TRUE(std::isfinite(anchor.x) && std::isfinite(anchor.y)) << size;
    }
}

}  // namespace
