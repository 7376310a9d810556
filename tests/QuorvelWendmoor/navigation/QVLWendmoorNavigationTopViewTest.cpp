/*
 * Tests the turn banner: the text and icon it shows for each direction code, how level names, host
 * translations and units enter the text, when the second banner appears, and how a banner looks at
 * index 1 or without outlets. Most tests run through the fixture's map view for each backend and
 * deliver a task whose directions the banner reads through updateNextTurnByTurnDirection. The
 * BannerText and BannerWithoutOutlets tests build a banner with no map view and call its methods
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/NibRegistry.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/support/NavigationPanelsFixture.h"

namespace {

using panelstest::direction;
using panelstest::NavigationPanelsFixture;

using BannerTest = NavigationPanelsFixture;

// Equal width and equal pixel data also mean equal height; a null image on either side never
// matches.
bool sameBitmap(const gfx::ImagePtr& a, const gfx::ImagePtr& b) {
    return a && b && a->pixelWidth() == b->pixelWidth() && a->pixels() == b->pixels();
}

gfx::ImagePtr bundleImage(const char* name) {
    return QVLWendmoorAppearance::imageInWendmoorBundleWithName(name);
}

// A picture no direction has, to see whether the banner kept its icon.
gfx::ImagePtr earlierIcon() {
    return gfx::Image::filled(4, 4, {1, 2, 3, 255});
}

TEST_P(BannerTest, TextsAndIconsPerDirectionCode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Expected level icons come from the same static helper, for codes 7 and 8 with "stairs" and
    // no image.
    const auto levelUp =
        QVLIndoorMapNavigationView::levelSwitchIconForDirection(7, "stairs", nullptr, false);
    const auto levelDown =
        QVLIndoorMapNavigationView::levelSwitchIconForDirection(8, "stairs", nullptr, false);
    struct Case {
        const char* what;
        std::int64_t code;
        double distance;
        bool metric;
        std::int64_t level;
        bool shows;
        const char* text;    // "earlier text" when the text stays
        gfx::ImagePtr icon;  // null: the earlier icon stays
    };
    // Distances are truncated to whole units, not rounded: 12.3 gives 12, 23.6 gives 23, and 0.9
    // gives 0, which drops the distance line. 23 m is about 75.5 ft, shown as 75 ft. NaN,
    // infinite, huge and negative distances also drop the line. Code 4 never has a distance line.
    // Code 0 returns false and touches nothing; code 10 returns true yet leaves text and icon.
    const Case cases[] = {
        {"straight ahead", 1, 12.3, true, 0, true, "Continue straight ahead\n12 m",
         bundleImage("nav_forward")},
        {"turn left", 2, 23.6, true, 0, true, "Turn left ahead\n23 m", bundleImage("nav_leftturn")},
        {"turn left, imperial: 23 m are 75 ft", 2, 23.6, false, 0, true, "Turn left ahead\n75 ft",
         bundleImage("nav_leftturn")},
        {"turn right", 3, 40.0, true, 0, true, "Turn right ahead\n40 m",
         bundleImage("nav_rightturn")},
        {"U-turn: never a distance", 4, 50.0, true, 0, true, "Make a U-turn now",
         bundleImage("nav_uturn")},
        {"bear left", 5, 8.0, true, 0, true, "Bear left\n8 m", bundleImage("nav_bearleft")},
        {"bear right", 6, 8.0, true, 0, true, "Bear right\n8 m", bundleImage("nav_bearright")},
        {"level up: the level's name", 7, 12.0, true, 2, true, "Change to Second floor ahead\n12 m",
         levelUp},
        {"level down", 8, 12.0, true, -1, true, "Change to Parking level ahead\n12 m", levelDown},
        {"destination", 9, 3.0, true, 0, true, "You have reached your destination\n3 m",
         bundleImage("target")},
        {"0.9 m truncate to no distance line", 2, 0.9, true, 0, true, "Turn left ahead",
         bundleImage("nav_leftturn")},
        {"a distance that is not a number", 2, nan, true, 0, true, "Turn left ahead",
         bundleImage("nav_leftturn")},
        {"an infinite distance", 3, infinity, false, 0, true, "Turn right ahead",
         bundleImage("nav_rightturn")},
        {"a distance beyond any walk", 1, 1e300, false, 0, true, "Continue straight ahead",
         bundleImage("nav_forward")},
        {"negative distance", 2, -4.0, true, 0, true, "Turn left ahead",
         bundleImage("nav_leftturn")},
        {"no direction: nothing to show", 0, 10.0, true, 0, false, "earlier text", nullptr},
        {"unknown code: shown unchanged", 10, 10.0, true, 0, true, "earlier text", nullptr},
    };
    auto task = startNavigation();
    ASSERT_TRUE(task);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wendmoor->setUseMetricDistanceUnits(c.metric);
        // Each case replaces the direction list, then overwrites the label and icon with markers,
        // so the explicit update call shows only what it writes itself.
        task->directions = {direction(c.code, c.distance, c.level)};
        deliver(task);
        banner->directionsLabel()->setText("earlier text");
        banner->directionsIcon()->setImage(earlierIcon());

        // The return value says whether there was a direction to show.
        EXPECT_EQ(banner->updateNextTurnByTurnDirection(), c.shows);
        EXPECT_EQ(banner->directionsLabel()->text(), c.text);
        const auto shown = banner->directionsIcon()->image();
        ASSERT_TRUE(shown);
        if (c.icon) {
            EXPECT_TRUE(sameBitmap(shown, c.icon));
            // A fresh icon is drawn in template mode so the tint colour paints it.
            EXPECT_EQ(shown->renderingMode(), gfx::RenderingMode::AlwaysTemplate);
        } else {
            EXPECT_TRUE(sameBitmap(shown, earlierIcon()));
        }
    }
}

TEST_P(BannerTest, LevelNamesComeFromTheModelStoreThroughTheTranslation) {
    // Level 2 takes its name from the fixture's level models, then passes through the host's
    // translation.
    auto task = startNavigation({direction(7, 12.0, 2)});
    deliver(task);
    EXPECT_EQ(banner->directionsLabel()->text(), "Change to Second floor ahead\n12 m");

    // The host translates the level's name like any other text.
    host->texts = {{"Second floor", "Floor Two"}};
    ASSERT_TRUE(banner->updateNextTurnByTurnDirection());
    EXPECT_EQ(banner->directionsLabel()->text(), "Change to Floor Two ahead\n12 m");

    // No level of that number: the number with "level".
    host->texts.clear();
    // No model for level 5, so the text falls back to the number followed by "level".
    task->directions = {direction(7, 12.0, 5)};
    deliver(task);
    EXPECT_EQ(banner->directionsLabel()->text(), "Change to 5 level ahead\n12 m");

    // No level models at all.
    controller()->unloadVenue();
    task->directions = {direction(7, 12.0, 2)};
    deliver(task);
    EXPECT_EQ(banner->directionsLabel()->text(), "Change to 2 level ahead\n12 m");
}

// The second banner shows the direction after the current one and stays hidden, its update
// returning false, while the list holds a single direction.
TEST_P(BannerTest, TheSecondBannerShowsOnlyWhileTheSetHasANextDirection) {
    auto task = startNavigation({direction(2, 23.6)});
    deliver(task);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_TRUE(nextBanner->isHidden());
    EXPECT_FALSE(nextBanner->updateNextTurnByTurnDirection());

    task->directions = {direction(2, 23.6), direction(9, 40.0)};
    deliver(task);
    EXPECT_FALSE(nextBanner->isHidden());
    EXPECT_EQ(nextBanner->directionsLabel()->text(), "You have reached your destination\n40 m");
    EXPECT_EQ(banner->directionsLabel()->text(), "Turn left ahead\n23 m");

    task->directions = {direction(9, 5.0)};
    deliver(task);
    EXPECT_TRUE(nextBanner->isHidden());
    EXPECT_EQ(banner->directionsLabel()->text(), "You have reached your destination\n5 m");
}

TEST_P(BannerTest, ATaskWithoutDirectionSetShowsItsCurrentDirectionOnly) {
    auto task = startNavigation({direction(2, 23.6), direction(9, 40.0)});
    // With the direction set switched off only the current direction reaches the banners, so the
    // second banner has nothing to show.
    task->offersDirectionSet = false;
    deliver(task);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->directionsLabel()->text(), "Turn left ahead\n23 m");
    EXPECT_FALSE(nextBanner->updateNextTurnByTurnDirection());
    EXPECT_TRUE(nextBanner->isHidden());
}

// Each missing piece makes the update return false: no task, a task without a result, an empty
// direction list, or an absent platform class.
TEST_P(BannerTest, NothingToShowWithoutTaskRouteOrPlatform) {
    // No navigation yet: no task, no route.
    EXPECT_FALSE(banner->updateNextTurnByTurnDirection());
    auto task = startNavigation({direction(2, 23.6)});
    // A task without a result yet.
    EXPECT_FALSE(banner->updateNextTurnByTurnDirection());
    deliver(task);
    EXPECT_TRUE(banner->updateNextTurnByTurnDirection());
    // An empty direction set.
    task->directions.clear();
    EXPECT_FALSE(banner->updateNextTurnByTurnDirection());
    task->directions = {direction(2, 23.6)};
    {
        // The override ends with the block, restoring the platform class for later tests.
        ScopedClassOverride absent(TarnwickSDKController::kClassName, nullptr);
        EXPECT_FALSE(banner->updateNextTurnByTurnDirection());
    }
}

TEST_P(BannerTest, HostTextsWinOverTheStringsTable) {
    // Host texts replace the table's strings by key, both for the format and for the bearing and
    // unit words.
    host->texts = {{"routing_nodistance_Xturnahead", "%direction% abbiegen"},
                   {"routing_bearing_left", "links"},
                   {"routing_meters_short", "Meter"}};
    deliver(startNavigation({direction(2, 23.6)}));
    // The bearing replaces the placeholder and the first letter is capitalised, so "links
    // abbiegen" becomes "Links abbiegen".
    EXPECT_EQ(banner->directionsLabel()->text(), "Links abbiegen\n23 Meter");
}

// With no map view each key stands for itself and units are metric. Every %direction% is replaced,
// and the first letter is capitalised even when it takes more than one byte, as with "ü". A
// distance of 0 or less leaves out the second line, while the int64 maximum is written in full.
TEST(BannerText, ComposingReplacesThePlaceholderAndCapitalises) {
    const auto banner = ui::View::make<QVLWendmoorNavigationTopView>(cg::Rect{0, 0, 220, 64});
    struct Case {
        const char* format;
        const char* bearing;
        std::int64_t distance;
        const char* text;
    };
    // Without a navigation view the keys stand for themselves and units are metric.
    const Case cases[] = {
        {"", "", 0, ""},
        {"%direction% then %direction%", "left", 0, "Left then left"},
        {"%direction%", "", 0, ""},
        {"über %direction%", "x", 0, "Über x"},
        {"ok", "", 12, "Ok\n12 routing_meters_short"},
        {"ok", "", std::numeric_limits<std::int64_t>::max(),
         "Ok\n9223372036854775807 routing_meters_short"},
        {"ok", "", -3, "Ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(banner->prepareTurnByTurnStringWithFormat(c.format, c.bearing, c.distance),
                  c.text);
    }
}

TEST_P(BannerTest, ImperialDistancesOfAnySizeStayNumbers) {
    // Switching the host to imperial units before composing the text makes the banner write feet.
    wendmoor->setUseMetricDistanceUnits(false);
    // 3.0e19 feet: more than an integer holds, written as the rounded number.
    EXPECT_EQ(banner->prepareTurnByTurnStringWithFormat("x", "",
                                                        std::numeric_limits<std::int64_t>::max()),
              "X\n30260407913394622464 ft");
    // 1 m is about 3.28 ft, truncated to 3 ft.
    EXPECT_EQ(banner->prepareTurnByTurnStringWithFormat("x", "", 1), "X\n3 ft");
}

// A fresh nib instance gives the unchanged font size to compare against. The second banner, at
// index 1, gets a background alpha of 0.7, a tint alpha of 0.8, a label coloured like its icon,
// and a font 3 points smaller.
TEST_P(BannerTest, TheLaterDirectionLooksQuieter) {
    // Right after creation, before any colours: lighter background, lighter icon, the
    // label in the icon's colour, 3 points smaller.
    const auto fresh = std::dynamic_pointer_cast<QVLWendmoorNavigationTopView>(
        ui::NibRegistry::shared().instantiateFirst(QVLWendmoorNavigationTopView::kNibName));
    ASSERT_TRUE(fresh);
    const double fontSize = fresh->directionsLabel()->font().pointSize();
    ASSERT_TRUE(nextBanner->backgroundColor());
    EXPECT_DOUBLE_EQ(nextBanner->backgroundColor()->alpha, 0.7);
    EXPECT_DOUBLE_EQ(nextBanner->directionsIcon()->tintColor().alpha, 0.8);
    EXPECT_EQ(nextBanner->directionsLabel()->textColor(),
              nextBanner->directionsIcon()->tintColor());
    EXPECT_DOUBLE_EQ(nextBanner->directionsLabel()->font().pointSize(), fontSize - 3.0);
    EXPECT_EQ(nextBanner->turnByTurnIndex(), 1);
    // The first banner keeps the nib's look.
    EXPECT_DOUBLE_EQ(banner->directionsLabel()->font().pointSize(), fontSize);
    EXPECT_TRUE(banner->directionsLabel()->adjustsFontSizeToFitWidth());
    // A banner of index 0 is left alone.
    fresh->prepareView();
    EXPECT_DOUBLE_EQ(fresh->directionsLabel()->font().pointSize(), fontSize);

    // Showing the panels colours both banners alike again; the smaller font stays.
    deliver(startNavigation({direction(2, 23.6), direction(3, 30.0)}));
    // setupColors during the show gives both banners the same background; the font change from
    // index 1 is not undone.
    EXPECT_EQ(nextBanner->backgroundColor(), banner->backgroundColor());
    EXPECT_DOUBLE_EQ(nextBanner->directionsLabel()->font().pointSize(), fontSize - 3.0);
}

TEST(BannerWithoutOutlets, UpdatesDoNothing) {
    // A banner built without its nib has no outlets; every call must return without effect, the
    // update returning false and the bearing icon for a null direction coming back null.
    const auto bare = ui::View::make<QVLWendmoorNavigationTopView>(cg::Rect{0, 0, 220, 64});
    bare->awakeFromNib();
    bare->setupColors();
    bare->setTurnByTurnIndex(1);
    bare->prepareView();
    EXPECT_FALSE(bare->updateNextTurnByTurnDirection());
    EXPECT_EQ(bare->bearingIconForDirection(nullptr), nullptr);
}

// Runs every parameterised banner test once per core view backend, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, BannerTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace
