/*
 * Tests the navigation summary bar: how it rounds the remaining route distance, how it turns step
 * distances into walking minutes, and how its labels, end button and stored last distance behave
 * across results and navigations. The parameterised tests go through the fixture's map view for
 * each backend and deliver routes to one running task. The two plain tests call the bar's static
 * arithmetic helpers and a bare bar built without a nib.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/ui/Button.h"
#include "Platform/ui/Label.h"
#include "QuorvelWendmoor/support/NavigationPanelsFixture.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace qvl_wendmoor_navigation_bottom_view_test {

namespace {

using panelstest::NavigationPanelsFixture;
using panelstest::route;

using SummaryBarTest = NavigationPanelsFixture;

// Used both as route step distances and as direct inputs to the static helpers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST_P(SummaryBarTest, TheShownDistanceMovesInTenMetreStepsBeyondFiveMetres) {
    struct Step {
        const char* what;
        std::vector<double> distances;
        const char* distance;
        const char* duration;
    };
    // Steps run in order on one task, so each compares with the distance the previous step left
    // shown. The total is the sum of the steps and is shown to the nearest ten metres only when it
    // differs from the last shown value by more than 5 m: 123.4 against 0 gives 120, 126 against
    // 120 gives 130, 127.9 against 130 keeps 130.
    const Step steps[] = {
        {"123.4 m from 0: 120 m", {100.0, 23.4}, "120 m", "2 min"},
        {"126 m differs by 6 m: 130 m", {126.0}, "130 m", "2 min"},
        {"127.9 m differs by 2.1 m: stays", {127.9}, "130 m", "2 min"},
        {"an infinite step keeps distance and time", {kInfinity}, "130 m", "2 min"},
        {"a step that is not a number keeps the distance, no time",
         {100.0, kNaN},
         "130 m",
         "0 min"},
        {"0 m", {0.0}, "0 m", "0 min"},
        {"15 m from 0: halves away from zero, 20 m", {15.0}, "20 m", "1 min"},
    };
    auto task = startNavigation();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Each delivery replaces the task's route and updates both labels.
        deliver(task, route(step.distances));
        EXPECT_EQ(bar->distanceLabel()->text(), step.distance);
        EXPECT_EQ(bar->durationLabel()->text(), step.duration);
    }
}

TEST_P(SummaryBarTest, MinutesWeighTheStepsAtWalkingSpeedRoundedUp) {
    auto task = startNavigation();
    // 100 m x 1.0 + 70 m x 2.0 = 240 m, 141.2 s: 3 minutes.
    deliver(task, route({100.0, 70.0}, {1.0, 2.0}));
    // 170 m is the plain sum; the 1.0 and 2.0 weights enter only the duration.
    EXPECT_EQ(bar->distanceLabel()->text(), "170 m");
    EXPECT_EQ(bar->durationLabel()->text(), "3 min");

    // Imperial: the distance through the distance text, the time the same.
    wendmoor->setUseMetricDistanceUnits(false);
    deliver(task, route({100.0, 70.0}, {1.0, 2.0}));
    // 170 m is about 557.7 ft, shown as 558 ft.
    EXPECT_EQ(bar->distanceLabel()->text(), "558 ft");
    EXPECT_EQ(bar->durationLabel()->text(), "3 min");
}

// Drives the helpers with negative, NaN, infinite and huge inputs. A NaN or infinite total keeps
// the last value, a negative total shows 0, and 1e12 passes through. Minutes round up (1.0 gives
// 1), NaN, zero and negatives give 0, and values whose minute count would not fit in a 64-bit
// integer give no value.
TEST(SummaryBarArithmetic, DistancesAndMinutesNeverReachAnIntegerUndefined) {
    struct DistanceCase {
        double total, last, shown;
    };
    const DistanceCase distances[] = {
        {123.4, 0, 120}, {126, 120, 130},     {127.9, 130, 130},     {15, 0, 20},
        {-40, 0, 0},     {kNaN, 130, 130},    {kInfinity, 130, 130}, {-kInfinity, 130, 130},
        {50, kNaN, 0},   {50, kInfinity, 50}, {1e12, 0, 1e12},
    };
    for (const auto& c : distances) {
        SCOPED_TRACE(testing::Message() << c.total << " after " << c.last);
        EXPECT_EQ(QVLWendmoorNavigationBottomView::shownDistanceForTotal(c.total, c.last), c.shown);
    }
    struct MinutesCase {
        double weighted;
        std::optional<std::int64_t> minutes;
    };
    const MinutesCase minutes[] = {
        {240, 3},
        {0, 0},
        {-50, 0},
        {kNaN, 0},
        {1.0, 1},
        {kInfinity, std::nullopt},
        {1e300, std::nullopt},
        {1e30, std::nullopt},
    };
    for (const auto& c : minutes) {
        SCOPED_TRACE(c.weighted);
        EXPECT_EQ(QVLWendmoorNavigationBottomView::minutesForWeightedDistance(c.weighted),
                  c.minutes);
    }
}

// Before any route the labels keep their empty text.
TEST_P(SummaryBarTest, NoRouteOrAnEmptyRouteLeavesTheTexts) {
    bar->updateTotalDistanceUntilTarget();
    EXPECT_EQ(bar->distanceLabel()->text(), "");
    auto task = startNavigation();
    deliver(task, route({42.0}));
    ASSERT_EQ(bar->distanceLabel()->text(), "40 m");
    // An empty result ends navigation; the texts stay as they were.
    deliver(task, {});
    bar->updateTotalDistanceUntilTarget();
    EXPECT_EQ(bar->distanceLabel()->text(), "40 m");
    EXPECT_EQ(bar->durationLabel()->text(), "1 min");
}

// The stored last distance survives the end of a navigation.
TEST_P(SummaryBarTest, TheLastDistanceOutlivesANavigation) {
    auto task = startNavigation();
    deliver(task, route({123.4}));
    view->endNavigationMode();
    settle();
    EXPECT_DOUBLE_EQ(bar->lastCalculatedDistance(), 120.0);
    // The next navigation's first result compares with 120 m.
    task = startNavigation();
    deliver(task, route({124.9}));
    // 124.9 m differs from the stored 120 m by 4.9 m, within the 5 m step, so 120 m stays.
    EXPECT_EQ(bar->distanceLabel()->text(), "120 m");
}

TEST_P(SummaryBarTest, TheTargetLabelStartsEmptyAndShrinksToFit) {
    EXPECT_EQ(bar->targetLabel()->text(), "");
    EXPECT_TRUE(bar->targetLabel()->adjustsFontSizeToFitWidth());
}

// The button tells the host once, returns the display state to position, and the panels slide out
// on settle.
TEST_P(SummaryBarTest, TheEndButtonEndsNavigation) {
    auto task = startNavigation();
    deliver(task);
    ASSERT_FALSE(bar->isHidden());
    bar->endNavigationButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(host->endedNavigations, 1);
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStatePosition);
    settle();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(banner->isHidden());

    // Once the navigation view is gone the button does nothing.
    bar->setMapView(nullptr);
    bar->endNavigationButtonClicked();
    EXPECT_EQ(host->endedNavigations, 1);
}

// A bar made without its nib has no outlets; every call must return without effect and the stored
// distance stays 0.
TEST(SummaryBarWithoutOutlets, UpdatesDoNothing) {
    const auto bare = ui::View::make<QVLWendmoorNavigationBottomView>(cg::Rect{0, 0, 320, 44});
    bare->awakeFromNib();
    bare->setupColors();
    bare->updateTotalDistanceUntilTarget();
    bare->endNavigationButtonClicked();
    EXPECT_EQ(bare->lastCalculatedDistance(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Backends, SummaryBarTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace

}  // namespace qvl_wendmoor_navigation_bottom_view_test
