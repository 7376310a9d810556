/*
 * Tests how the navigation view picks and draws the position marker's picture. Without host
 * pictures it shows an arrow when a bearing is known and a dot otherwise, on a white background
 * disc, tinted by the appearance colour unless that reads "none". A host delegate that answers
 * gives its own picture and anchor instead, used without background. The marker gets a new picture
 * only when the direction state changes, and nothing changes while no marker is set. Pixels are
 * checked at points of the library's 32-unit drawing square.
 */
#include <gtest/gtest.h>

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/RecordingPositionElements.h"

namespace {

// A host that supplies the marker's pictures and anchor when told to.
class IconHost : public QVLWendmoorDelegate {
  public:
    // Both start off, so tests get the library's pictures until they turn them on.
    bool answersImage = false;
    bool answersAnchor = false;
    gfx::ImagePtr image = gfx::Image::filled(8, 8, {0, 200, 0, 255});
    std::vector<bool> askedWithIndicator;

    bool respondsToMapViewPositionMarkerImageWithDirectionIndicator() const override {
        return answersImage;
    }
    // Records each flag it is asked with, so a test can check the order of requests.
    gfx::ImagePtr mapViewPositionMarkerImageWithDirectionIndicator(bool withIndicator) override {
        askedWithIndicator.push_back(withIndicator);
        return image;
    }
    bool respondsToMapViewPositionMarkerGroundAnchor() const override { return answersAnchor; }
    // A bottom-centre anchor, unlike the library's centred 0.5, 0.5.
    cg::Point mapViewPositionMarkerGroundAnchor() override { return {0.5, 1.0}; }
};

// The library's pictures are drawn on a 32-unit square; this reads the pixel at a point of
// that square, whatever size and scale the picture has.
gfx::Rgba8 pixelAtUnit(const gfx::ImagePtr& image, double x, double y) {
    // A 32-point-wide picture at scale 2 has 2 pixels per unit, so unit 16 reads pixel 32.
    const double pixelsPerUnit = image->size().width / 32.0 * image->scale();
    return image->pixelAt(static_cast<int>(x * pixelsPerUnit), static_cast<int>(y * pixelsPerUnit));
}

bool isPositionBlue(gfx::Rgba8 p) {
    // Opaque, strong blue, little red and middling green, so antialiased shades of the marker's
    // blue still match.
    return p.a > 240 && p.b > 200 && p.r < 60 && p.g > 100 && p.g < 160;
}
bool isWhite(gfx::Rgba8 p) {
    return p.a > 240 && p.r > 240 && p.g > 240 && p.b > 240;
}
bool isRed(gfx::Rgba8 p) {
    return p.a > 240 && p.r > 240 && p.g < 20 && p.b < 20;
}

class PositionMarkerIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        wendmoor->setQuorvelMapViewDelegate(host);
        // The host gives the bearing, so a direction is known without heading hardware.
        wendmoor->setUseDeviceCompassForBearing(false);
        view = wendmoor->mapView();
        view->setPositionMarker(marker);
    }

    // 90 is a known bearing; -1 marks it unknown.
    void setDirectionKnown(bool known) { wendmoor->setCompassBearing(known ? 90.0 : -1.0); }

    // The guards restore the appearance globals and the backend choice, which these tests change,
    // after each test.
    AppearanceGlobalsGuard look;
    BackendChoiceGuard backend;
    std::shared_ptr<IconHost> host = std::make_shared<IconHost>();
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapNavigationView> view;
    std::shared_ptr<fake::RecordingMarker> marker = std::make_shared<fake::RecordingMarker>();
};

TEST_F(PositionMarkerIconTest, ArrowWithAKnownDirectionDotWithoutBothOverTheBackground) {
    struct Case {
        bool directionKnown;
        std::int64_t state;
        bool blueAbove;  // the arrow's wedge above the background disc
        bool whiteBelowWedge;
    };
    // State 1 is the arrow, with a blue wedge at (16, 3); state 2 is the dot, with nothing there
    // and the white disc showing at (16, 8).
    const Case cases[] = {{true, 1, true, false}, {false, 2, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directionKnown);
        setDirectionKnown(c.directionKnown);
        view->updatePositionMarkerIconWithState();
        EXPECT_EQ(view->lastPositionMarkerDirectionState(), c.state);
        const auto icon = marker->icon();
        ASSERT_TRUE(icon);
        // The library's pictures are drawn at scale 2.
        EXPECT_DOUBLE_EQ(icon->scale(), 2.0);
        EXPECT_TRUE(isPositionBlue(pixelAtUnit(icon, 16, 16)));
        EXPECT_EQ(isPositionBlue(pixelAtUnit(icon, 16, 3)), c.blueAbove);
        EXPECT_EQ(pixelAtUnit(icon, 16, 3).a == 0, !c.blueAbove);
        EXPECT_EQ(isWhite(pixelAtUnit(icon, 16, 8)), c.whiteBelowWedge);
        EXPECT_EQ(pixelAtUnit(icon, 1, 1).a, 0);  // outside the disc
        EXPECT_DOUBLE_EQ(marker->groundAnchor().x, 0.5);
        EXPECT_DOUBLE_EQ(marker->groundAnchor().y, 0.5);
    }
}

TEST_F(PositionMarkerIconTest, TheMarkerChangesItsPictureOnlyWhenTheKindChanges) {
    setDirectionKnown(false);
    view->updatePositionMarkerIconWithState();
    // A second update in the same state assigns no new picture.
    view->updatePositionMarkerIconWithState();
    EXPECT_EQ(marker->iconAssignments, 1);

    // A direction becomes known: the arrow replaces the dot, turned at once.
    setDirectionKnown(true);
    view->updatePositionMarkerIconWithState();
    EXPECT_EQ(marker->iconAssignments, 2);
    ASSERT_FALSE(marker->rotations.empty());
    // The rotation is given with the bearing 90 as its first value and 0 as its second.
    EXPECT_DOUBLE_EQ(marker->rotations.back().first, 90.0);
    EXPECT_DOUBLE_EQ(marker->rotations.back().second, 0.0);

    // Without a marker nothing happens and the state stays.
    view->setPositionMarker(nullptr);
    setDirectionKnown(false);
    view->updatePositionMarkerIconWithState();
    // Still 1, the arrow state set before the marker was removed.
    EXPECT_EQ(view->lastPositionMarkerDirectionState(), 1);
}

TEST_F(PositionMarkerIconTest, TheLookTintsTheLibrarysPicturesUnlessNone) {
    struct Case {
        std::optional<std::string> colour;
        bool red;
    };
    const Case cases[] = {
        {"FF0000", true}, {"none", false}, {"NONE", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour.value_or("(unset)"));
        kQVLWendmoorAppearancePositionMarkerColor = c.colour;
        const auto icon = view->possiblyTintedPositionMarkerIcon();
        ASSERT_TRUE(icon);
        EXPECT_EQ(isRed(pixelAtUnit(icon, 16, 16)), c.red);
        EXPECT_EQ(isPositionBlue(pixelAtUnit(icon, 16, 16)), !c.red);
        EXPECT_TRUE(isWhite(pixelAtUnit(icon, 16, 8)));  // the background stays white
    }
}

TEST_F(PositionMarkerIconTest, TheHostsPictureAndAnchorAreUsedAsTheyAre) {
    host->answersImage = true;
    host->answersAnchor = true;
    setDirectionKnown(true);
    view->updatePositionMarkerIconWithState();
    // The host's very image object, with no disc added and no tint.
    EXPECT_EQ(marker->icon(), host->image);  // no background, no tint
    EXPECT_DOUBLE_EQ(marker->groundAnchor().y, 1.0);

    setDirectionKnown(false);
    view->updatePositionMarkerIconWithState();
    // Asked with the indicator for the known direction, then without it.
    EXPECT_EQ(host->askedWithIndicator, (std::vector<bool>{true, false}));

    // Tinted, the host's picture is coloured but still has no background.
    kQVLWendmoorAppearancePositionMarkerColor = "FF0000";
    const auto tinted = view->possiblyTintedPositionMarkerIcon();
    ASSERT_TRUE(tinted);
    // Same size as the host's picture: no background disc was added around it.
    EXPECT_EQ(tinted->size(), host->image->size());
    EXPECT_TRUE(isRed(tinted->pixelAt(1, 1)));

    // A host that answers no picture leaves the marker without one.
    host->image = nullptr;
    setDirectionKnown(true);
    view->updatePositionMarkerIconWithState();
    // A null host picture leaves the marker with none.
    EXPECT_FALSE(marker->icon());
}

TEST_F(PositionMarkerIconTest, ARotationSourceChangeWithoutMarkerChangesNothing) {
    view->setPositionMarker(nullptr);
    // Without a marker, a rotation-source change leaves the state at 0; once the marker is back, a
    // change assigns exactly one picture.
    wendmoor->setMapRotationSource(QVLMapRotationSourceCompass |
                                   QVLMapRotationSourceLocationCourse);
    EXPECT_EQ(view->lastPositionMarkerDirectionState(), 0);
    view->setPositionMarker(marker);
    wendmoor->setMapRotationSource(QVLMapRotationSourceCompass);
    EXPECT_EQ(marker->iconAssignments, 1);
}

}  // namespace
