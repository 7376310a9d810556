/*
 * Checks the beacon marker: its defaults and description, which of three bundled pictures it draws
 * for a signal state, and how the signal reading is printed. It also checks the level badge shown
 * when the beacon lies on a level other than the one displayed, and which inputs cause a redraw.
 * The fixture puts a fake adapter on a map whose event delegate is a fake marker layer. draw()
 * sets that layer's current level before rendering, so the beacon reads the displayed level from
 * the layer. Pixels are checked at probe points and in boxes with colour tolerances; samePixels
 * compares whole renders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MarkerIconTestSupport.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerBeaconWrapper.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"

namespace {

using marker_icon_testing::countPixels;
using marker_icon_testing::isColour;
using marker_icon_testing::pixelAtPoint;
using marker_icon_testing::samePixels;

// The colours of the bundle's three beacon pictures.
constexpr gfx::Rgba8 kBeaconIdle{140, 148, 158, 255};
constexpr gfx::Rgba8 kBeaconActive{33, 120, 217, 255};
constexpr gfx::Rgba8 kBeaconUsed{46, 166, 82, 255};
// Below the signal text, inside the picture's disc.
constexpr cg::Point kBeaconPictureProbe{19, 35.5};

class QVLIndoorMapMarkerBeaconWrapperTest : public ::testing::Test {
  protected:
    // The beacon drawn as the marker layer showing level `displayedLevel` attaches it.
    gfx::ImagePtr draw(std::int64_t displayedLevel = 0) {
        // Returns lastRenderedIcon, so equal results from two calls mean the second render reused
        // the earlier image.
        layer_->currentLevelNumber = displayedLevel;
        beacon_->setImageForMarker(adapter_);
        return beacon_->lastRenderedIcon();
    }

    QVLIndoorMapMarkerBeaconWrapperPtr beacon_ = QVLIndoorMapMarkerBeaconWrapper::create();
    // An adapter on a map whose event delegate is the marker layer.
    std::shared_ptr<fake::MarkerLayer> layer_ = std::make_shared<fake::MarkerLayer>();
    // Lambda initialisers run in declaration order: mapWrapper_ sees layer_ already made, and
    // adapter_ sees mapWrapper_ already built.
    std::shared_ptr<QVLMapEngineMapWrapper> mapWrapper_ = [this] {
        auto wrapper = QVLMapEngineMapWrapper::create();
        wrapper->setEventDelegate(layer_);
        return wrapper;
    }();
    std::shared_ptr<fake::MarkerAdapter> adapter_ = [this] {
        auto adapter = std::make_shared<fake::MarkerAdapter>();
        adapter->setMapView(mapWrapper_);
        return adapter;
    }();
};

// A new beacon stays out of clustering and measures 38 by 39 before any render. Its description
// prints the minor and the RSSI as set, sign included.
TEST_F(QVLIndoorMapMarkerBeaconWrapperTest, DefaultsAndDescription) {
    EXPECT_FALSE(beacon_->shouldClusterMarker());
    EXPECT_EQ(beacon_->markerDimensions(), (cg::Size{38, 39}));
    EXPECT_TRUE(beacon_->beaconWasInUse());
    beacon_->setBeaconMinor(4711);
    beacon_->setBeaconRssi(-72);
    EXPECT_EQ(beacon_->description(), "Minor: 4711, RSSI: -72");
}

// A zero reading shows the idle picture whatever the in-use flag. A non-zero reading shows the
// active picture when the beacon is not in use and the used picture when it is.
TEST_F(QVLIndoorMapMarkerBeaconWrapperTest, PictureFollowsTheSignalState) {
    struct Case {
        std::int64_t rssi;
        bool inUse;
        gfx::Rgba8 picture;
    };
    const Case cases[] = {{0, false, kBeaconIdle},
                          {0, true, kBeaconIdle},
                          {-80, false, kBeaconActive},
                          {-72, true, kBeaconUsed}};
    for (const Case& c : cases) {
        auto beacon = QVLIndoorMapMarkerBeaconWrapper::create();
        beacon->setBeaconRssi(c.rssi);
        beacon->setBeaconIsInUse(c.inUse);
        beacon->setImageForMarker(adapter_);
        gfx::ImagePtr icon = beacon->lastRenderedIcon();
        ASSERT_NE(icon, nullptr);
        SCOPED_TRACE(c.rssi);
        EXPECT_EQ(icon->size(), (cg::Size{38, 39}));
        EXPECT_EQ(icon->scale(), 2.0);
        EXPECT_TRUE(isColour(pixelAtPoint(icon, kBeaconPictureProbe.x, kBeaconPictureProbe.y),
                             c.picture, 12));
        // The minor number above the picture and the signal on it, in black.
        auto black = [](gfx::Rgba8 p) { return isColour(p, {0, 0, 0, 255}, 40); };
        // Rects here are origin then size: a band 16 high across the top holds the minor, and a 20
        // by 14 box on the picture holds the signal. More than five near-black pixels counts as
        // text drawn there.
        EXPECT_GT(countPixels(icon, {0, 0, 38, 16}, black), 5);
        EXPECT_GT(countPixels(icon, {10, 19, 20, 14}, black), 5);
        // The anchor is the same in every state.
        EXPECT_EQ(beacon->markerAnchor(), (cg::Point{0.5, 0.71}));
    }
}

// The whole reading is drawn without its sign, so -72 and 72 match while -72 and -73 differ. The
// detailed reading keeps one decimal, so -71.6 and 71.6 match while 71.6 and 71.7 differ.
TEST_F(QVLIndoorMapMarkerBeaconWrapperTest, SignalShowsWithoutSignWholeOrWithOneDecimal) {
    auto iconFor = [](std::int64_t rssi, bool detailed, float full) {
        auto beacon = QVLIndoorMapMarkerBeaconWrapper::create();
        beacon->setBeaconRssi(rssi);
        beacon->setShowDetailledRssi(detailed);
        beacon->setFullRssi(full);
        return beacon->createBeaconIcon();
    };
    EXPECT_TRUE(samePixels(iconFor(-72, false, 0), iconFor(72, false, 0)));
    EXPECT_FALSE(samePixels(iconFor(-72, false, 0), iconFor(-73, false, 0)));
    EXPECT_TRUE(samePixels(iconFor(0, true, -71.6F), iconFor(0, true, 71.6F)));
    EXPECT_FALSE(samePixels(iconFor(0, true, -71.6F), iconFor(0, true, -71.7F)));
    // Whole and detailed texts differ for the same reading.
    EXPECT_FALSE(samePixels(iconFor(-72, false, -72), iconFor(-72, true, -72)));
    // Values a host may pass draw a number and never fail.
    for (float odd : {NAN, INFINITY, -INFINITY, -3e38F}) {
        EXPECT_NE(iconFor(0, true, odd), nullptr);
        EXPECT_NE(iconFor(0, false, odd), nullptr);
    }
    // The smallest int64 has no positive int64 of the same size, yet dropping its sign must still
    // give an icon.
    EXPECT_NE(iconFor(std::numeric_limits<std::int64_t>::min(), false, 0), nullptr);
}

// The beacon lies on level 3. Drawn while level 0 is shown it carries a badge at the left edge;
// drawn while level 3 is shown it has none. The badge must match the factory's circle text of the
// level number at 0,12 on the plain beacon icon.
TEST_F(QVLIndoorMapMarkerBeaconWrapperTest, LevelBadgeTouchesTheLeftEdgeOnOtherLevels) {
    beacon_->setMarkerLevelNumber(3);
    beacon_->setBeaconRssi(-70);
    gfx::ImagePtr elsewhere = draw(0);
    gfx::ImagePtr here = draw(3);
    ASSERT_TRUE(elsewhere && here);
    // The badge: the general colour (black) at the left edge, 12 points down and below.
    EXPECT_TRUE(isColour(pixelAtPoint(elsewhere, 0.75, 17), {0, 0, 0, 255}, 40));
    // Fully transparent at the same probe: no badge when the displayed level is the beacon's own.
    EXPECT_EQ(pixelAtPoint(here, 0.75, 17).a, 0);
    EXPECT_EQ(pixelAtPoint(elsewhere, 3, 10).a, 0);  // nothing above the badge
    EXPECT_TRUE(samePixels(elsewhere, QVLMapTextMarkerFactory::addCircleText(
                                          "3", beacon_->createBeaconIcon(), {0, 12}, 0, nullptr)));
}

// lastIconWithoutRssi holds the picture with the minor but without the signal. It is reused while
// state and minor stay the same, and lastRenderedIcon changes only when something drawn changes.
TEST_F(QVLIndoorMapMarkerBeaconWrapperTest, RedrawsOnlyWhatChanged) {
    beacon_->setBeaconRssi(-70);
    gfx::ImagePtr first = draw();
    gfx::ImagePtr picture = beacon_->lastIconWithoutRssi();
    EXPECT_EQ(draw(), first);  // nothing changed

    beacon_->setBeaconRssi(-75);  // another non-zero reading: only the signal text
    gfx::ImagePtr second = draw();
    EXPECT_NE(second, first);
    EXPECT_EQ(beacon_->lastIconWithoutRssi(), picture);
    // The last reading drawn is kept as a float.
    EXPECT_EQ(beacon_->lastBeaconRssi(), -75.0F);

    beacon_->setBeaconIsInUse(true);  // another state: a new picture
    draw();
    EXPECT_NE(beacon_->lastIconWithoutRssi(), picture);
    picture = beacon_->lastIconWithoutRssi();

    beacon_->setBeaconMinor(12);  // a new minor number is drawn too
    gfx::ImagePtr renumbered = draw();
    EXPECT_NE(beacon_->lastIconWithoutRssi(), picture);
    EXPECT_EQ(draw(), renumbered);

    draw(5);  // another displayed level
    EXPECT_EQ(beacon_->lastDisplayedLevelNumber(), 5);
    // The beacon is on level 0 and level 5 is now shown, so a badge is added and a new icon
    // results.
    EXPECT_NE(beacon_->lastRenderedIcon(), renumbered);

    beacon_->setShowDetailledRssi(true);
    beacon_->setFullRssi(NAN);  // no number still redraws only once
    gfx::ImagePtr odd = draw(5);
    // Not-a-number never equals itself, yet a second draw with the same settings must return the
    // same icon.
    EXPECT_EQ(draw(5), odd);
}

// An adapter without a map gives no marker layer to read a level from, so the displayed level
// counts as 0. The beacon here is on level 0 too, so it gets no badge.
TEST_F(QVLIndoorMapMarkerBeaconWrapperTest, WithoutMarkerLayerTheDisplayedLevelIsZero) {
    auto loose = std::make_shared<fake::MarkerAdapter>();
    beacon_->setMarkerLevelNumber(0);
    beacon_->setImageForMarker(loose);
    EXPECT_EQ(beacon_->lastDisplayedLevelNumber(), 0);
    EXPECT_EQ(pixelAtPoint(beacon_->lastRenderedIcon(), 0.75, 17).a, 0);  // no badge
}

}  // namespace
