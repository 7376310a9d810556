// The level switcher on the map: the built-in switcher filled from the outside platform's
// level list, picks that load levels and tell the host, the position and target marks, the
// host's custom icons and the host's own switcher, and what a person sees of it.
#include <gtest/gtest.h>

#include <cmath>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/rt/ClassRegistry.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/ScrollView.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelSwitcher.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"

namespace {

using tarnwick::DeliveryMode;

// The top layer with a scripted position and navigation.
class MarkingNavigationView : public QVLIndoorMapNavigationView {
  public:
    // The three overrides return the public fields below unchanged, so a test decides the indoor
    // position, whether navigation is active and its targets simply by assigning them.
    cl::LocationPtr lastCalculatedIndoorLocation() const override { return position; }
    bool hasActiveNavigation() const override { return activeNavigation; }
    std::vector<cl::LocationPtr> navigationTargets() const override { return targets; }

    // Null until a test assigns it; the tests use locationOnLevel to put it on a chosen floor.
    cl::LocationPtr position;
    bool activeNavigation = false;
    std::vector<cl::LocationPtr> targets;
};

// Supplies MarkingNavigationView as the internal map view, so the dynamic_pointer_cast of
// mapView() in SetUp succeeds; with a plain view SetUp's ASSERT_TRUE(view) would fail.
class MarkingWendmoor : public QVLWendmoor {
  protected:
    // shared_from_this requires the public view to be held by a shared_ptr already, which
    // ui::View::make in SetUp provides.
    std::shared_ptr<QVLIndoorMapNavigationView> makeInternalMapView() override {
        return ui::View::make<MarkingNavigationView>(
            cg::Rect{}, std::static_pointer_cast<QVLWendmoor>(shared_from_this()));
    }
};

// Answers true to the responds query and appends each reported level to selections, so a test can
// compare the whole sequence of reports, not just the last one.
class SelectionRecordingHost : public QVLWendmoorDelegate {
  public:
    bool respondsToUserDidSelectLevelViaLevelSwitcher() const override { return true; }
    void userDidSelectLevelViaLevelSwitcher(std::int64_t level) override {
        selections.push_back(level);
    }
    std::vector<std::int64_t> selections;
};

// A host-supplied switcher that only records: the size of each item list it receives, every
// selected level in order, and the last position and target levels, both 0 until set.
class RecordingSwitcher : public QVLWendmoorLevelSwitcher {
  public:
    void setLevelItems(
        const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& items) override {
        itemCounts.push_back(items.size());
    }
    void setSelectedLevelNumber(std::int64_t level) override { selected.push_back(level); }
    void setUserPositionLevelNumber(std::int64_t level) override { position = level; }
    void setNavigationTargetLevelNumber(std::int64_t level) override { target = level; }

    std::vector<std::size_t> itemCounts;
    std::vector<std::int64_t> selected;
    std::int64_t position = 0;
    std::int64_t target = 0;
};

// Builds a location at a fixed coordinate with `level` as its floor argument; the other numbers
// are constants that no test inspects.
cl::LocationPtr locationOnLevel(double level) {
    return std::make_shared<cl::Location>(cl::LocationCoordinate2D{47.4, 8.5}, level, 1.0, 1.0, 0.0,
                                          0.0, 0.0);
}

// Rows labelled from `count` down to 1, top row first; e.g. textRows(3) gives "3", "2", "1", the
// same descending order the platform-loaded tests use. A count of 0 or less gives no rows.
std::vector<std::shared_ptr<QVLGenericSelectionItem>> textRows(int count) {
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> rows;
    for (int level = count; level >= 1; --level) {
        rows.push_back(QVLGenericSelectionItem::itemWithText(std::to_string(level)));
    }
    return rows;
}

class LevelSwitcherIntegrationTest : public ::testing::Test {
  protected:
    // The shared platform controller is reset and given the sample building before any view
    // exists, and every platform callback is set to be delivered at once rather than later.
    void SetUp() override {
        controller()->reset();
        auto loaded = controller()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        ASSERT_TRUE(loaded) << loaded.error;
        controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
        // The window is 320 x 480; the frame expectations below, with the right edge at 320 and
        // the middle at 240, depend on this size.
        window = ui::Window::create({0, 0, 320, 480});
        wendmoor = ui::View::make<MarkingWendmoor>(cg::Rect{0, 0, 320, 480});
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        view = std::dynamic_pointer_cast<MarkingNavigationView>(wendmoor->mapView());
        ASSERT_TRUE(view);
        // host is a member shared_ptr, so the delegate stays alive for the whole test.
        wendmoor->setQuorvelMapViewDelegate(host);
    }
    // Views are detached and dropped first, then the main loop runs for a second so delayed work
    // and animations already scheduled can finish before the controller is reset for the next
    // test.
    void TearDown() override {
        wendmoor->removeFromSuperview();
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().runFor(1.0);
        controller()->reset();
    }

    static std::shared_ptr<tarnwick::Controller> controller() {
        return tarnwick::Controller::shared();
    }

    // The platform's levels in the switcher, `defaultLevel` loaded (none: invalid).
    void loadPlatformLevels(bool descending, std::int64_t defaultLevel) {
        wendmoor->setEnableLevelSwitcher(true);
        // Shared with the completion, which may still be waiting when the assertion fails.
        const auto done = std::make_shared<bool>(false);
        // The completion only sets the shared flag. A one-second run lets it fire and the fade
        // finish. Because an ASSERT inside a void helper only returns from the helper, the calling
        // test keeps running after a failure here.
        wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(false, descending, defaultLevel,
                                                            [done] { *done = true; });
        dispatch::RunLoop::main().runFor(1.0);  // the level's cross-fade
        ASSERT_TRUE(*done);
    }

    // Reads the labels of the built-in switcher's rows in display order;
    // view->internalLevelSwitcher() must not be null.
    std::vector<std::string> rowTexts() const {
        std::vector<std::string> texts;
        for (const auto& row : view->internalLevelSwitcher()->levelItems()) {
            texts.push_back(row->itemText());
        }
        return texts;
    }

    // The middle of a row of the built-in switcher, in window coordinates.
    cg::Point rowCentre(int row) const {
        const auto& control = view->internalLevelSwitcher();
        // Rows are treated as equal slices of the control's height; e.g. four rows in 180 points
        // give h = 45, so row 2's centre is at y = 112.5 inside the control before conversion.
        // Callers must have rows loaded.
        const double h = control->bounds().height() / control->levelItems().size();
        return control->convertPointToView({control->bounds().width() / 2, h * (row + 0.5)},
                                           nullptr);
    }

    // Centre of any view in window coordinates; used to tap the arrow buttons.
    cg::Point centreOf(const std::shared_ptr<ui::View>& v) const {
        return v->convertPointToView({v->bounds().width() / 2, v->bounds().height() / 2}, nullptr);
    }

    // Vertical scroll offset of the switcher's scroll view; in the tests below each row step is 45
    // points.
    double offset() const { return view->levelSwitcherScrollView()->contentOffset().y; }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MarkingWendmoor> wendmoor;
    std::shared_ptr<MarkingNavigationView> view;
    std::shared_ptr<SelectionRecordingHost> host = std::make_shared<SelectionRecordingHost>();
    BackendChoiceGuard backend;
};

// Both orders run in one test, so the second loadPlatformLevels call must replace the first pass's
// rows, since rowTexts is compared as a whole.
TEST_F(LevelSwitcherIntegrationTest, ListsTheSampleBuildingsLevelsInBothOrders) {
    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        loadPlatformLevels(descending, kQVLWendmoorInvalidLevelNumber);
        ASSERT_TRUE(view->internalLevelSwitcher());
        const std::vector<std::string> expected =
            descending ? std::vector<std::string>{"2", "1", "0", "-1"}
                       : std::vector<std::string>{"-1", "0", "1", "2"};
        EXPECT_EQ(rowTexts(), expected);
        EXPECT_EQ(wendmoor->levelSwitcher(), std::static_pointer_cast<QVLWendmoorLevelSwitcher>(
                                                 view->internalLevelSwitcher()));
        // Four rows of 45: all shown, 5 points from the right edge, centred 20 points
        // below the middle; no arrows.
        const auto frame = view->levelSwitcherBorderView()->frame();
        // Worked numbers: 4 rows x 45 = 180 high; x = 320 - 5 - 45 = 270; y = 240 + 20 - 90 = 170,
        // the window's middle moved down 20 and then up by half the height.
        EXPECT_EQ(frame, (cg::Rect{320 - 5 - 45, 240 + 20 - 90, 45, 180}));
        EXPECT_EQ(view->upperArrowView()->alpha(), 0.0);
        EXPECT_EQ(view->lowerArrowView()->alpha(), 0.0);
    }
}

// Descending order with level 0 loaded gives rows 2, 1, 0, -1, so level 0 is row 2 and level 2 is
// row 0.
TEST_F(LevelSwitcherIntegrationTest, APickLoadsTheLevelAndTellsTheHost) {
    loadPlatformLevels(true, 0);
    ASSERT_EQ(view->currentLevelNumber(), 0);
    EXPECT_EQ(view->internalLevelSwitcher()->selectedSegmentIndex(), 2);
    // Cleared so that only the taps made below are counted.
    host->selections.clear();

    ui::TouchInjector touches(window);
    touches.tap(rowCentre(2));  // the shown level: nothing happens
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(host->selections.empty());

    touches.tap(rowCentre(0));                 // level 2
    EXPECT_EQ(view->currentLevelNumber(), 0);  // not before 0.2 s
    dispatch::RunLoop::main().runFor(1.0);     // the pick's delay and the cross-fade
    EXPECT_EQ(view->currentLevelNumber(), 2);
    EXPECT_EQ(host->selections, std::vector<std::int64_t>{2});
    EXPECT_EQ(view->internalLevelSwitcher()->selectedSegmentIndex(), 0);
    // A level picked away from the user's own level leaves follow mode.
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFree);
}

// The rows name levels the platform lacks: the tapped level still reaches the host after the
// pick's delay, while the map keeps no level loaded.
TEST_F(LevelSwitcherIntegrationTest, APickTheMapCannotLoadIsLeftToTheHost) {
    wendmoor->setEnableLevelSwitcher(true);
    // Levels the platform does not have.
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> rows;
    for (const char* text : {"9", "8", "7"}) {
        rows.push_back(QVLGenericSelectionItem::itemWithText(text));
    }
    wendmoor->setLevels(rows);
    ui::TouchInjector touches(window);
    // Row 1 is "8", the middle of 9, 8, 7.
    touches.tap(rowCentre(1));
    // Checked straight after the tap: the report is delayed, so nothing has arrived yet; the 0.3 s
    // run covers the 0.2 s pick delay.
    EXPECT_TRUE(host->selections.empty());
    dispatch::RunLoop::main().runFor(0.3);
    EXPECT_EQ(host->selections, std::vector<std::int64_t>{8});
    EXPECT_EQ(view->currentLevelNumber(), kQVLWendmoorInvalidLevelNumber);
}

// Marks are looked up by level among rows 2, 1, 0, -1; e.g. position 1 is row 1 and target -1 is
// row 3, while a level without a row, such as 7, or the invalid level gives index -1.
TEST_F(LevelSwitcherIntegrationTest, MarksFollowTheLevelsGiven) {
    loadPlatformLevels(true, 0);
    const auto& control = view->internalLevelSwitcher();
    struct Case {
        std::int64_t position, target;
        std::int64_t positionRow, targetRow;
    };
    const Case cases[] = {{1, -1, 1, 3},
                          {2, 2, 0, 0},
                          {7, 0, -1, 2},
                          {kQVLWendmoorInvalidLevelNumber, kQVLWendmoorInvalidLevelNumber, -1, -1}};
    for (const auto& c : cases) {
        view->setCurrentPositionLevelForLevelSwitcher(c.position);
        view->setNavigationTargetLevelForLevelSwitcher(c.target);
        EXPECT_EQ(control->userPositionSegmentIndex(), c.positionRow) << c.position;
        EXPECT_EQ(control->navigationTargetSegmentIndex(), c.targetRow) << c.target;
    }
}

TEST_F(LevelSwitcherIntegrationTest, ARebuiltSwitcherGetsBackTheMarksLastGiven) {
    loadPlatformLevels(true, 0);  // rows 2, 1, 0, -1
    // The marks as the layers above gave them, whatever their own state says now: the
    // route marks the level of its last step's start, which need not be the level of the
    // last target.
    view->position = locationOnLevel(2);
    view->targets = {locationOnLevel(0), locationOnLevel(-1)};
    view->activeNavigation = true;
    // These levels differ from what position and targets say (2 and 0, -1), so the rebuilt
    // switcher's marks show which source it uses: rows 1 and 2 are the levels given here, 1 and 0.
    view->setCurrentPositionLevelForLevelSwitcher(1);
    view->setNavigationTargetLevelForLevelSwitcher(0);
    wendmoor->setLevelSwitcherWidth(50);  // rebuilds
    auto control = view->internalLevelSwitcher();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->bounds().width(), 50);
    EXPECT_EQ(control->userPositionSegmentIndex(), 1);
    EXPECT_EQ(control->navigationTargetSegmentIndex(), 2);

    // Cleared marks stay cleared.
    view->setNavigationTargetLevelForLevelSwitcher(kQVLWendmoorInvalidLevelNumber);
    // A second rebuild: the position mark is carried over again, and the cleared target stays at
    // -1 rather than coming back as level 0.
    wendmoor->setLevelSwitcherWidth(45);
    EXPECT_EQ(view->internalLevelSwitcher()->userPositionSegmentIndex(), 1);
    EXPECT_EQ(view->internalLevelSwitcher()->navigationTargetSegmentIndex(), -1);
}

TEST_F(LevelSwitcherIntegrationTest, CustomIconsThroughThePublicView) {
    auto icon = QVLWendmoorAppearance::imageInWendmoorBundleWithName("targetindicator");
    wendmoor->setIcon(icon, 1, 1, false);  // no switcher yet: nothing
    loadPlatformLevels(true, 0);
    // The six-argument form carries the selection colours, and the call with true is the one
    // checked as prioritising the system icon; icons appear in customIcons in the order they were
    // set.
    wendmoor->setIcon(icon, 1, 1, false, "ff0000", "00ff00");
    wendmoor->setIcon(icon, 2, 0, true);
    const auto& icons = view->internalLevelSwitcher()->customIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->levelNumber(), 1);
    EXPECT_EQ(icons[0]->onSelectionColor(), "ff0000");
    EXPECT_TRUE(icons[1]->isSystemIconPrioritised());

    // Removal uses the same two numbers the second setIcon call used, which leaves only the
    // level-1 icon.
    wendmoor->removeIconWithLevelNumber(2, 0);
    EXPECT_EQ(view->internalLevelSwitcher()->customIcons().size(), 1u);
    wendmoor->setLevels(view->levels());  // rebuilds: custom icons do not survive
    EXPECT_TRUE(view->internalLevelSwitcher()->customIcons().empty());
}

TEST_F(LevelSwitcherIntegrationTest, TheHostsOwnSwitcherReplacesTheBuiltInOne) {
    loadPlatformLevels(true, 0);
    auto own = std::make_shared<RecordingSwitcher>();
    // Installing the host's switcher removes the built-in control and its border and passes it the
    // level already shown, 0, at once.
    wendmoor->setLevelSwitcher(own);
    EXPECT_FALSE(view->internalLevelSwitcher());
    EXPECT_FALSE(view->levelSwitcherBorderView());
    EXPECT_EQ(own->selected, std::vector<std::int64_t>{0});

    // From now on level lists go only to the host's switcher: one call with three items, and no
    // built-in control is created.
    wendmoor->setLevels(textRows(3));
    EXPECT_EQ(own->itemCounts, std::vector<std::size_t>{3});
    EXPECT_FALSE(view->internalLevelSwitcher());
    // Loading level 1 reaches the host switcher as a selection; the position and target marks set
    // below are passed on as plain level numbers.
    ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(1, 0, {}));
    EXPECT_EQ(own->selected.back(), 1);
    view->setCurrentPositionLevelForLevelSwitcher(2);
    view->setNavigationTargetLevelForLevelSwitcher(-1);
    EXPECT_EQ(own->position, 2);
    EXPECT_EQ(own->target, -1);

    wendmoor->setLevelSwitcher(nullptr);  // back to the built-in one
    ASSERT_TRUE(view->internalLevelSwitcher());
    // The rebuilt built-in switcher uses the last list given, textRows(3).
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(LevelSwitcherIntegrationTest, ArrowsScrollALongListRowByRow) {
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->setLevels(textRows(8));
    // Eight rows of 45 need 360 points, but the border is capped at 225, five rows, so the rest
    // scrolls. At offset 0 only the lower arrow shows, at alpha 0.8 after the 0.2 s run.
    EXPECT_EQ(view->levelSwitcherBorderView()->frame().height(), 225);
    EXPECT_EQ(view->levelSwitcherScrollView()->contentSize().height, 360);
    view->updateArrowViews();
    dispatch::RunLoop::main().runFor(0.2);
    EXPECT_EQ(view->upperArrowView()->alpha(), 0.0);
    EXPECT_DOUBLE_EQ(view->lowerArrowView()->alpha(), 0.8);

    ui::TouchInjector touches(window);
    // Each lower-arrow tap scrolls one 45-point row; after three taps the offset is 135 = 360 -
    // 225, the end, so the lower arrow hides and the upper one shows.
    for (double expected : {45.0, 90.0, 135.0}) {
        touches.tap(centreOf(view->lowerArrowView()));
        dispatch::RunLoop::main().runFor(0.5);
        EXPECT_DOUBLE_EQ(offset(), expected);
    }
    EXPECT_EQ(view->lowerArrowView()->alpha(), 0.0);
    EXPECT_DOUBLE_EQ(view->upperArrowView()->alpha(), 0.8);
    // One upper-arrow tap goes back a single row, from 135 to 90.
    touches.tap(centreOf(view->upperArrowView()));
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_DOUBLE_EQ(offset(), 90.0);
}

TEST_F(LevelSwitcherIntegrationTest, TheLowerArrowNearTheEndJumpsToTheLastWindow) {
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->setLevels(textRows(8));
    view->levelSwitcherScrollView()->setContentOffset({0, 100});
    view->updateArrowViews();
    dispatch::RunLoop::main().runFor(0.2);
    // 360 >= 100 + 6 x 45 does not hold: not one row on, but to 360 - 5 x 45.
    view->lowerArrowTapped();
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_DOUBLE_EQ(offset(), 135.0);
}

TEST_F(LevelSwitcherIntegrationTest, APickSetsTheScrollingStateByThePositionsLevel) {
    loadPlatformLevels(true, 0);  // level 0 shown; row 0 is level 2
    struct Case {
        std::int64_t before;
        double positionLevel;
        std::int64_t after;
    };
    // Each case picks level 2 from level 0 with the position on the picked level (2) or on another
    // (1): FollowLocked stays locked either way, Free becomes Follow on the user's own level, and
    // Follow becomes Free on another level.
    const Case cases[] = {
        {QVLWendmoorScrollingStateFollowLocked, 2, QVLWendmoorScrollingStateFollowLocked},
        {QVLWendmoorScrollingStateFollowLocked, 1, QVLWendmoorScrollingStateFollowLocked},
        {QVLWendmoorScrollingStateFree, 2, QVLWendmoorScrollingStateFollow},  // own level
        {QVLWendmoorScrollingStateFollow, 1, QVLWendmoorScrollingStateFree},  // another level
    };
    ui::TouchInjector touches(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " position on " + std::to_string(c.positionLevel));
        // Each case goes back to level 0 first so that row 0, level 2, is a real change; the run
        // that follows waits out the load's fade.
        ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(0, 0, {}));
        dispatch::RunLoop::main().runFor(1.0);
        view->position = locationOnLevel(c.positionLevel);
        wendmoor->setMapViewScrollingState(c.before);
        touches.tap(rowCentre(0));
        dispatch::RunLoop::main().runFor(1.0);
        ASSERT_EQ(view->currentLevelNumber(), 2);
        EXPECT_EQ(wendmoor->mapViewScrollingState(), c.after);
    }
}

TEST_F(LevelSwitcherIntegrationTest, WithoutThePlatformARowsTextIsItsLevel) {
    // Hides the platform controller class while this object lives, so the row's level has to come
    // from its text.
    rt::ClassRegistry::ScopedRemoval platform(TarnwickSDKController::kClassName);
    wendmoor->setEnableLevelSwitcher(true);
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> rows;
    for (const char* text : {"2", "1", "0", "-1"}) {
        rows.push_back(QVLGenericSelectionItem::itemWithText(text));
    }
    wendmoor->setLevels(rows);
    // Row 3 is "-1"; the report arrives after the pick delay, hence the 0.3 s run.
    ui::TouchInjector(window).tap(rowCentre(3));
    dispatch::RunLoop::main().runFor(0.3);
    EXPECT_EQ(host->selections, std::vector<std::int64_t>{-1});
}

TEST_F(LevelSwitcherIntegrationTest, ScrollingBringsTheShownLevelIntoTheWindow) {
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->setLevels(textRows(8));  // rows 8 ... 1
    struct Case {
        std::int64_t level;
        double offset;
    };
    // Eight rows with five visible give offsets 0 to 135. Level 2 is row 6 and is brought in at 90
    // as the lowest visible row; level 8, row 0, goes to 0; level 1, row 7, goes to the end at
    // 135; unknown level 42 leaves it at 135.
    for (const auto& c : {Case{2, 90.0}, Case{8, 0.0}, Case{1, 135.0}, Case{42, 135.0}}) {
        view->scrollInternalLevelSwitchToLevel(c.level);
        dispatch::RunLoop::main().runFor(0.5);
        EXPECT_DOUBLE_EQ(offset(), c.offset) << c.level;
    }
}

TEST_F(LevelSwitcherIntegrationTest, TopMarginAndDisabling) {
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->setLevelSwitcherTopMargin(30);
    wendmoor->setLevels(textRows(2));
    // With a top margin the border's top sits at y = 30 instead of being centred.
    EXPECT_EQ(view->levelSwitcherBorderView()->frame().origin.y, 30);
    // Disabling removes the control, border, arrows and the public switcher; the loop checks that
    // the only button left among the map view's subviews is the autorotation and follow-mode one.
    wendmoor->setEnableLevelSwitcher(false);
    EXPECT_FALSE(view->internalLevelSwitcher());
    EXPECT_FALSE(view->levelSwitcherBorderView());
    EXPECT_FALSE(view->upperArrowView());
    EXPECT_FALSE(wendmoor->levelSwitcher());
    for (const auto& subview : view->subviews()) {
        if (subview != view->mapAutorotationAndFollowModeButton()) {
            EXPECT_FALSE(std::dynamic_pointer_cast<ui::Button>(subview));
        }
    }
}

TEST_F(LevelSwitcherIntegrationTest, PublicLookSettersRebuildWhereTheyShould) {
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->setLevels(textRows(2));
    auto before = view->internalLevelSwitcher();
    wendmoor->setLevelSwitcherBorderWidth(3);  // shows at the next rebuild
    EXPECT_EQ(view->internalLevelSwitcher(), before);
    // Unlike the border width, the colour setter rebuilds at once: a new control object whose
    // selected colour is red, the text read as hex RGB.
    wendmoor->setLevelSwitcherOnSelectionColor("ff0000");
    EXPECT_NE(view->internalLevelSwitcher(), before);
    EXPECT_EQ(view->internalLevelSwitcher()->selectedSegmentColor(), cg::Color::rgba(1, 0, 0));
    // An unknown font name falls back to the 13-point system font.
    wendmoor->setLevelSwitcherTitleFont("no such font");
    EXPECT_EQ(wendmoor->levelSwitcherTitleFontAttribute().fontName(),
              gfx::Font::systemFont(13).fontName());
    // The default side of the marks is kept across rebuilds.
    wendmoor->setSystemIconPosition(1);
    EXPECT_EQ(wendmoor->systemIconPosition(), 1);
    // The side given to the public view is also the map view's current-level indicator position.
    EXPECT_EQ(view->levelSwitcherCurrentLevelIndicatorPosition(), 1);
}

TEST_F(LevelSwitcherIntegrationTest, RenderedSwitcherShowsTheSelectionAndTheArrowsAtTheEnds) {
    wendmoor->setLevelSwitcherOnSelectionColor("ff0000");
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->setLevels(textRows(8));
    view->setCurrentLevelNumber(8);  // row 0
    dispatch::RunLoop::main().runFor(1.0);
    // A pixel counts as red when r > 200 and g and b are both below 60, so the red tint is found
    // without an exact colour match.
    auto reddish = [](gfx::Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    // Scans whole-pixel coordinates from the truncated min to max of the rect; since the snapshot
    // is taken at scale 1.0, view points and pixels coincide.
    auto countRed = [&](const gfx::ImagePtr& picture, const cg::Rect& area) {
        int count = 0;
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
            for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
                count += reddish(picture->pixelAt(x, y)) ? 1 : 0;
            }
        }
        return count;
    };
    auto picture = window->snapshotImage(1.0);
    const auto border = view->levelSwitcherBorderView()->frame();
    // Selected row (the top one) in the selection colour, the next one white.
    EXPECT_TRUE(reddish(picture->pixelAt(static_cast<int>(border.minX()) + 5,
                                         static_cast<int>(border.minY()) + 5)));
    // 60 points below the border's top lies inside the second 45-point row, which spans 45 to 90.
    auto second =
        picture->pixelAt(static_cast<int>(border.minX()) + 5, static_cast<int>(border.minY()) + 60);
    EXPECT_EQ(second.r, 255);
    EXPECT_EQ(second.g, 255);
    // At the top of the list only the lower arrow shows, tinted in the selection colour.
    EXPECT_EQ(countRed(picture, view->upperArrowView()->frame()), 0);
    EXPECT_GT(countRed(picture, view->lowerArrowView()->frame()), 0);

    view->setCurrentLevelNumber(1);  // the last row: scrolled to the end
    dispatch::RunLoop::main().runFor(1.0);
    picture = window->snapshotImage(1.0);
    EXPECT_GT(countRed(picture, view->upperArrowView()->frame()), 0);
    EXPECT_EQ(countRed(picture, view->lowerArrowView()->frame()), 0);
}

}  // namespace
