/*
 * Tests EMVerticalSegmentedControl, a vertical column of level rows: the colours its
 * QVLLevelSwitcherLook gives it, how touches and level numbers pick a row, and where target,
 * position and custom icon marks are drawn. The fixture sets a red-on, white-off look and a 200 x
 * 300 window. makeControl gives each row 45 points, adds the control to the window and lets the
 * run loop lay it out. marksOf redraws the control and collects every sublayer that has image
 * contents. planClass_ installs a fake level-plan class, so that planRows items are recognised as
 * platform models. TearDown resets the shared animator so animations do not carry into the next
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/FixedTextMeasurer.h"
#include "Platform/ui/Animator.h"
#include "Platform/ui/TextLayer.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"
#include "QuorvelWendmoor/core/QVLLevelSwitcherLook.h"
#include "QuorvelWendmoor/support/FakeLevelModels.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace {

using dispatch::RunLoop;
using Items = std::vector<std::shared_ptr<QVLGenericSelectionItem>>;

// Passed as a level number to mean "no level", and compared against the initial indices.
constexpr int64_t kInvalid = EMVerticalSegmentedControl::kInvalidLevelNumber;

// A filled square: coloured marks show their colour all over.
gfx::ImagePtr squareIcon() {
    // Scale 2.0 goes with the 15 x 15 point mark frames that the tests expect.
    return gfx::Image::filled(30, 30, {0, 0, 0, 255}, 2.0);
}

// Rows with text only: their level can only come from the text or from the host's answer.
Items textRows(std::initializer_list<const char*> texts) {
    Items items;
    for (const char* text : texts) {
        items.push_back(QVLGenericSelectionItem::itemWithText(text));
    }
    return items;
}

// Rows that carry the platform's level-plan models (the only rows custom icons attach to).
Items planRows(std::initializer_list<int64_t> levels) {
    Items items;
    for (int64_t level : levels) {
        auto item = QVLGenericSelectionItem::itemWithText(std::to_string(level));
        // Each row carries a fake model of its level, and its text is the same number.
        item->setUserInfo(TWSDKLevelPlanModelPtr(std::make_shared<fake::LevelPlanModel>(level)));
        items.push_back(item);
    }
    return items;
}

struct Mark {
    cg::Rect frame;
    // The middle pixel of a 30 x 30 picture is (15, 15).
    gfx::Rgba8 colour;  // the middle pixel of its picture
};

class VerticalSegmentedControl : public testing::Test {
  protected:
    void SetUp() override {
        look_ = std::make_shared<QVLLevelSwitcherLook>();
        // Hex colours: red highlight on white rows, with white text on the selected row and black
        // text elsewhere.
        look_->setLevelSwitcherOnSelectionColor("FF0000");
        look_->setLevelSwitcherOffSelectionColor("FFFFFF");
        look_->setLevelSwitcherOnSelectionTextColor("FFFFFF");
        look_->setLevelSwitcherOffSelectionTextColor("000000");
        window_ = ui::Window::create({0, 0, 200, 300});
    }
    void TearDown() override { ui::Animator::shared().reset(); }

    // Three rows of 45 in a 45 x 135 control at (100, 50) of the window.
    std::shared_ptr<EMVerticalSegmentedControl> makeControl(const Items& items) {
        auto control = EMVerticalSegmentedControl::initWithFrame(
            {100, 50, 45, 45.0 * static_cast<double>(items.size())}, look_);
        control->setLevelItems(items);
        window_->addSubview(control);
        // A zero-length run lets pending work run once, so the control is laid out before touches
        // or drawing.
        RunLoop::main().runFor(0);
        return control;
    }

    std::vector<Mark> marksOf(EMVerticalSegmentedControl& control) {
        // Forces a fresh draw, so the sublayers reflect the latest selection, levels and look.
        control.setNeedsDisplay();
        control.displayIfNeeded();
        std::vector<Mark> marks;
        // Only layers with image contents count. As the mark counts below show, titles and the
        // highlight add none.
        for (const auto& layer : control.layer()->sublayers()) {
            if (const auto& image = layer->contents()) {
                marks.push_back({layer->frame(), image->pixelAt(image->pixelWidth() / 2,
                                                                image->pixelHeight() / 2)});
            }
        }
        return marks;
    }

    std::shared_ptr<QVLLevelSwitcherLook> look_;
    std::shared_ptr<ui::Window> window_;
    // Overrides the class registration for the whole life of the fixture.
    ScopedClassOverride planClass_{TWSDKLevelPlanModel::kClassName,
                                   std::make_shared<fake::LevelPlanModelClass>()};
};

TEST_F(VerticalSegmentedControl, StartsWithTheLookOfItsMapViewAndNothingSelected) {
    auto control = EMVerticalSegmentedControl::initWithFrame({0, 0, 45, 90}, look_);
    // The look passed at creation is what mapView returns.
    EXPECT_EQ(control->mapView(), look_);
    EXPECT_EQ(control->textAlignment(), 1);
    EXPECT_EQ(control->selectedSegmentIndex(), kInvalid);
    EXPECT_EQ(control->userPositionSegmentIndex(), kInvalid);
    EXPECT_EQ(control->navigationTargetSegmentIndex(), kInvalid);
    EXPECT_EQ(control->segmentColor(), cg::Color::white());
    EXPECT_EQ(control->backgroundColor(), cg::Color::white());
    EXPECT_EQ(control->selectedSegmentColor(), cg::Color::rgba(1, 0, 0));
    EXPECT_EQ(control->selectedLayer()->backgroundColor(), cg::Color::rgba(1, 0, 0));
    EXPECT_EQ(control->selectedTextColor(), cg::Color::white());
    EXPECT_EQ(control->textColor(), cg::Color::black());
    EXPECT_EQ(control->lineSeparationColor(), cg::Color::clear());  // "none"
    EXPECT_EQ(control->titleFont(), gfx::Font::systemFont(13));
    EXPECT_TRUE(control->customIcons().empty());

    // Without a map view the look colours are opaque black and there is no title font.
    auto bare = EMVerticalSegmentedControl::initWithFrame({0, 0, 45, 90});
    EXPECT_EQ(bare->segmentColor(), cg::Color::black());
    EXPECT_EQ(bare->selectedSegmentColor(), cg::Color::black());
    EXPECT_EQ(bare->textColor(), cg::Color::black());
    EXPECT_EQ(bare->selectedTextColor(), cg::Color::black());
    EXPECT_EQ(bare->titleFont(), std::nullopt);
}

// Rows are 45 tall and the control starts at window y 50. A tap at window y 150 is control y 100,
// and floor(100 / 45) = 2.
TEST_F(VerticalSegmentedControl, ATouchPicksItsRowOnceAndReportsIt) {
    auto control = makeControl(textRows({"2", "1", "0"}));
    std::vector<int64_t> blocks;
    int events = 0;
    control->setIndexChangeBlock([&](int64_t index) { blocks.push_back(index); });
    control->addAction([&](ui::Control&) { ++events; }, ui::ControlEvents::ValueChanged);

    ui::TouchInjector touches(window_);
    touches.tap({120, 50 + 100});  // y 100 in the control: row 2
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(blocks, (std::vector<int64_t>{2}));
    EXPECT_EQ(events, 1);

    touches.tap({120, 50 + 120});  // the selected row again: nothing
    touches.tap({120, 50 + 140});  // below the control: nothing
    EXPECT_EQ(blocks.size(), 1u);
    EXPECT_EQ(events, 1);

    // Control y 10 is row 0, a new row, so both the block and the action fire again.
    touches.tap({120, 50 + 10});
    EXPECT_EQ(blocks, (std::vector<int64_t>{2, 0}));
    EXPECT_EQ(events, 2);
}

TEST_F(VerticalSegmentedControl, APickOutsideAWindowOnlyCallsTheBlock) {
    auto control = EMVerticalSegmentedControl::initWithFrame({0, 0, 45, 90}, look_);
    int events = 0;
    int64_t reported = -5;
    control->addAction([&](ui::Control&) { ++events; }, ui::ControlEvents::ValueChanged);
    control->setIndexChangeBlock([&](int64_t index) { reported = index; });
    // With the third argument true the change is reported, but only to the block here.
    control->setSelectedSegmentIndex(1, false, true);
    EXPECT_EQ(events, 0);  // no superview: no control event
    EXPECT_EQ(reported, 1);
}

TEST_F(VerticalSegmentedControl, ATouchOnAControlWithoutRowsPicksNothing) {
    auto control = EMVerticalSegmentedControl::initWithFrame({100, 50, 45, 135}, look_);
    window_->addSubview(control);
    int reports = 0;
    control->setIndexChangeBlock([&](int64_t) { ++reports; });
    // Window (120, 60) lies inside the control's frame, yet with no rows it picks nothing.
    ui::TouchInjector(window_).tap({120, 60});
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(control->selectedSegmentIndex(), kInvalid);
    // Drawing without rows leaves only the highlight.
    control->setNeedsDisplay();
    control->displayIfNeeded();
    // The single sublayer is the selection highlight.
    EXPECT_EQ(control->layer()->sublayers().size(), 1u);
}

TEST_F(VerticalSegmentedControl, LevelsSelectTheirRowsWithoutReporting) {
    // The third text has leading spaces and trailing words, and it still reads as level -1 in row
    // 2.
    auto control = makeControl(textRows({"2", "1", "  -1 basement"}));
    int reports = 0;
    control->setIndexChangeBlock([&](int64_t) { ++reports; });

    control->setSelectedLevelNumber(-1);
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    control->setSelectedLevelNumber(7);  // in no row: no selection
    // An unknown level clears the selection to -1 rather than keeping row 2.
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    control->setSelectedLevelNumber(1);
    // Selecting row 1 and then kInvalid shows that kInvalid clears the selection as well.
    control->setSelectedLevelNumber(kInvalid);
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    // None of the level setters calls the index change block.
    EXPECT_EQ(reports, 0);

    control->setUserPositionLevelNumber(2);
    control->setNavigationTargetLevelNumber(5);
    // Level 2 is the text of row 0, and level 5 has no row, giving -1.
    EXPECT_EQ(control->userPositionSegmentIndex(), 0);
    EXPECT_EQ(control->navigationTargetSegmentIndex(), -1);
}

TEST_F(VerticalSegmentedControl, IndexForLevelNumberFindsTheFirstRowOfALevel) {
    auto control = makeControl(textRows({"3", "x", "1", "1"}));
    // Both "1" rows match, and the first, at index 2, is returned.
    EXPECT_EQ(control->indexForLevelNumber(1), 2);
    EXPECT_EQ(control->indexForLevelNumber(0), 1);  // no digits read as 0
    EXPECT_EQ(control->indexForLevelNumber(4), -1);

    // The host's answer comes before the text.
    look_->setHostLevelAnswer([](const QVLGenericSelectionItem& item) -> std::optional<int64_t> {
        if (item.itemText() == "x") {
            return 4;
        }
        return std::nullopt;
    });
    EXPECT_EQ(control->indexForLevelNumber(4), 1);
    // With "x" now 4, no row reads as 0.
    EXPECT_EQ(control->indexForLevelNumber(0), -1);

    // Rows of platform models answer their model's level.
    control->setLevelItems(planRows({10, 11}));
    // The models' levels 10 and 11 decide, so level 11 is index 1.
    EXPECT_EQ(control->indexForLevelNumber(11), 1);

    control->setLevelItems({});
    // An empty row list finds nothing.
    EXPECT_EQ(control->indexForLevelNumber(0), -1);
}

TEST_F(VerticalSegmentedControl, RendersTheSelectedRowInTheSelectionColour) {
    auto control = makeControl(textRows({"2", "1", "0"}));
    control->setSelectedLevelNumber(1);
    // Waits out the highlight's slide before its frame is read.
    RunLoop::main().runFor(EMVerticalSegmentedControl::kSelectionAnimationDuration);
    // Level 1 is row 1, which spans y 45 to 90.
    EXPECT_EQ(control->selectedLayer()->frame(), (cg::Rect{0, 45, 45, 45}));

    auto picture = control->snapshotImage(1.0);
    ASSERT_NE(picture, nullptr);
    auto at = [&](int x, int y) { return picture->pixelAt(x, y); };
    // Column x 3 at y 22, 67 and 112 hits the middles of rows 0, 1 and 2. Red has g 0 and white
    // has g 255.
    EXPECT_EQ(at(3, 67).r, 255);  // the selected row, beside its title
    EXPECT_EQ(at(3, 67).g, 0);
    EXPECT_EQ(at(3, 22).g, 255);  // the other rows keep the segment colour
    EXPECT_EQ(at(3, 112).g, 255);

    // The highlight follows a new selection.
    control->setSelectedSegmentIndex(2);
    // The snapshot is taken with no run loop spin, and it already shows row 2 highlighted.
    picture = control->snapshotImage(1.0);
    EXPECT_EQ(picture->pixelAt(3, 67).g, 255);
    EXPECT_EQ(picture->pixelAt(3, 112).g, 0);
}

TEST_F(VerticalSegmentedControl, WithNoRowSelectedNoRowLooksSelected) {
    // With black on and off, only the title colour and the highlight's visibility tell the
    // selected row apart.
    look_->setLevelSwitcherOnSelectionColor("000000");  // the default look: black on black
    auto control = makeControl(textRows({"2", "1", "0"}));
    auto titleColours = [&] {
        control->setNeedsDisplay();
        control->displayIfNeeded();
        std::vector<cg::Color> colours;
        for (const auto& layer : control->layer()->sublayers()) {
            if (auto title = std::dynamic_pointer_cast<ui::TextLayer>(layer)) {
                colours.push_back(title->foregroundColor());
            }
        }
        return colours;
    };
    const std::vector<cg::Color> offSelection(3, cg::Color::black());
    EXPECT_TRUE(control->selectedLayer()->isHidden());  // nothing selected yet
    EXPECT_EQ(titleColours(), offSelection);

    control->setSelectedLevelNumber(1);
    RunLoop::main().runFor(EMVerticalSegmentedControl::kSelectionAnimationDuration);
    EXPECT_FALSE(control->selectedLayer()->isHidden());
    // The selected title takes the on-selection text colour, white.
    EXPECT_EQ(titleColours()[1], cg::Color::white());

    // A level no row has (and no level): no highlight, every title in the row colour.
    for (int64_t level : {int64_t{7}, kInvalid}) {
        // Each case starts from a visible highlight on row 1, so the hiding is what is tested.
        control->setSelectedLevelNumber(1);
        control->setSelectedLevelNumber(level);
        RunLoop::main().runFor(EMVerticalSegmentedControl::kSelectionAnimationDuration);
        EXPECT_TRUE(control->selectedLayer()->isHidden()) << level;
        EXPECT_EQ(titleColours(), offSelection) << level;
        const auto picture = control->snapshotImage(1.0);
        EXPECT_EQ(picture->pixelAt(3, 67).g, 255) << level;  // the row colour, not the highlight
    }
}

TEST_F(VerticalSegmentedControl, TitlesAndLinesFollowTheRows) {
    // Fixes text metrics at 7 by 16, so title frames are exact.
    gfx::TextMeasurer::ScopedCurrent metrics(std::make_shared<gfx::FixedTextMeasurer>(7.0, 16.0));
    // Blue separator lines.
    look_->setLevelSwitcherSegmentSeparationColor("0000FF");
    auto control = makeControl(textRows({"2", "1", "0"}));
    control->setSelectedSegmentIndex(1);
    // Alignment 2 gives right-aligned titles.
    control->setTextAlignment(2);
    control->displayIfNeeded();

    std::vector<std::shared_ptr<ui::TextLayer>> titles;
    for (const auto& layer : control->layer()->sublayers()) {
        if (auto title = std::dynamic_pointer_cast<ui::TextLayer>(layer)) {
            titles.push_back(title);
        }
    }
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[1]->string(), "1");
    // Row 1's title is centred vertically: 45 + 22.5 - 16 / 2 = 59.5. It spans the full 45-point
    // width and is 16 tall.
    EXPECT_EQ(titles[1]->frame(), (cg::Rect{0, 45 + 22.5 - 8, 45, 16}));
    EXPECT_EQ(titles[1]->foregroundColor(), cg::Color::white());
    EXPECT_EQ(titles[0]->foregroundColor(), cg::Color::black());
    EXPECT_EQ(titles[0]->alignmentMode(), gfx::TextAlignment::Right);
    EXPECT_EQ(titles[0]->effectiveFont(), gfx::Font::systemFont(13));

    auto picture = control->snapshotImage(1.0);
    // The separator is blue, with b 255 and r 0.
    auto line = picture->pixelAt(2, 44);  // the last point of row 0
    EXPECT_EQ(line.b, 255);
    EXPECT_EQ(line.r, 0);
}

TEST_F(VerticalSegmentedControl, TargetAndPositionMarksShareTheLeftBandByDefault) {
    look_->setLevelSwitcherTargetIcon(squareIcon());
    look_->setLevelSwitcherCurrentLevelIndicatorIcon(squareIcon());
    look_->setLevelSwitcherOffSelectionTargetIconColor("FF0000");
    look_->setLevelSwitcherOffSelectionCurrentLevelIndicatorColor("00FF00");
    look_->setLevelSwitcherOnSelectionCurrentLevelIndicatorColor("0000FF");
    auto control = makeControl(textRows({"2", "1", "0"}));

    // Level 2 is row 0 and level 0 is row 2. Each mark is centred in its 45-point row, 15 from its
    // top, giving y 15 and y 105.
    control->setUserPositionLevelNumber(2);
    control->setNavigationTargetLevelNumber(0);
    auto marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].frame, (cg::Rect{1.5, 15, 15, 15}));  // centred in the left band
    // The position mark uses its off-selection colour, green, because row 0 isn't selected.
    EXPECT_EQ(marks[0].colour.g, 255);
    EXPECT_EQ(marks[1].frame, (cg::Rect{1.5, 105, 15, 15}));
    // The target mark is red.
    EXPECT_EQ(marks[1].colour.r, 255);

    // On one row the target mark wins.
    control->setNavigationTargetLevelNumber(2);
    marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].colour.r, 255);

    // On the right side the position mark takes its on-selection colour on the selected row.
    control->setNavigationTargetLevelNumber(kInvalid);
    // Side 1 is the right band. x 28.5 is 45 - 15 - 1.5, the mirror of the left 1.5.
    look_->setLevelSwitcherCurrentLevelIndicatorPosition(1);
    control->setSelectedSegmentIndex(0);
    marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].frame.origin.x, 28.5);
    // Row 0 is selected, so the mark takes the on-selection colour, blue.
    EXPECT_EQ(marks[0].colour.b, 255);

    // A side that is neither left nor right shows the mark nowhere.
    look_->setLevelSwitcherCurrentLevelIndicatorPosition(3);
    EXPECT_TRUE(marksOf(*control).empty());
}

TEST_F(VerticalSegmentedControl, MarksSitByTheAlignmentOfTheirBand) {
    look_->setLevelSwitcherTargetIcon(squareIcon());
    look_->setLevelSwitcherCurrentLevelIndicatorIcon(squareIcon());
    // The target mark stays on the left and the position mark goes right, so marks[0] is left and
    // marks[1] is right.
    look_->setLevelSwitcherCurrentLevelIndicatorPosition(1);
    auto control = makeControl(textRows({"0"}));
    control->setNavigationTargetLevelNumber(0);
    control->setUserPositionLevelNumber(0);
    struct {
        int64_t alignment;
        double left;
        double right;
    } cases[] = {{0, 1.5, 28.5}, {1, 1, 29}, {2, 3, 27}, {7, 1.5, 28.5}};
    for (const auto& c : cases) {
        look_->setLevelSwitcherLeftIconAlignment(c.alignment);
        look_->setLevelSwitcherRightIconAlignment(c.alignment);
        auto marks = marksOf(*control);
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_EQ(marks[0].frame.origin.x, c.left) << c.alignment;
        EXPECT_EQ(marks[1].frame.origin.x, c.right) << c.alignment;
    }
}

TEST_F(VerticalSegmentedControl, TheLastCustomIconOfALevelCounts) {
    auto control = makeControl(planRows({1, 0}));
    // The two icons have the same level on different sides, and the second replaces the first as
    // well.
    control->setIcon(QVLLevelSwitcherCustomIcon::initWithLevelNumber(0, squareIcon(), 0, false,
                                                                     "FF0000", "00FF00"));
    control->setIcon(QVLLevelSwitcherCustomIcon::initWithLevelNumber(0, squareIcon(), 1, false,
                                                                     "FF0000", "0000FF"));
    auto marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 1u);  // only the one added last
    // Level 0 is row 1 (y 45 + 15 = 60), on the right side (x 28.5).
    EXPECT_EQ(marks[0].frame, (cg::Rect{28.5, 60, 15, 15}));
    // Blue is the icon's last colour, used while its row is not selected.
    EXPECT_EQ(marks[0].colour.b, 255);
    control->setSelectedSegmentIndex(1);
    // Once its row is selected, the icon takes its first colour, red.
    EXPECT_EQ(marksOf(*control)[0].colour.r, 255);

    // Without colours an icon is drawn in opaque black.
    control->setIcon(squareIcon(), 1, 0, false);
    marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 2u);
    // The new level 1 icon sits in row 0, so it comes first.
    EXPECT_EQ(marks[0].frame.origin.y, 15);
    EXPECT_EQ(marks[0].colour, (gfx::Rgba8{0, 0, 0, 255}));
}

TEST_F(VerticalSegmentedControl, AMarkColourWithAlphaActsTwice) {
    auto control = makeControl(planRows({0}));
    control->setIcon(QVLLevelSwitcherCustomIcon::initWithLevelNumber(0, squareIcon(), 0, false,
                                                                     "FF000080", "FF000080"));
    // Alpha 0x80 is about 0.502, applied twice gives about 0.252, and 0.252 × 255 is about 64.
    auto marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 1u);
    // Alpha 0x80 (about 0.5) shows as about a quarter.
    EXPECT_NEAR(marks[0].colour.a, 64, 2);
}

TEST_F(VerticalSegmentedControl, CustomIconsYieldToPrioritisedSystemMarks) {
    look_->setLevelSwitcherTargetIcon(squareIcon());
    look_->setLevelSwitcherOffSelectionTargetIconColor("FF0000");
    auto control = makeControl(planRows({0}));
    control->setNavigationTargetLevelNumber(0);

    // The fourth argument true lets the system target mark keep the row.
    control->setIcon(QVLLevelSwitcherCustomIcon::initWithLevelNumber(0, squareIcon(), 0, true,
                                                                     "00FF00", "00FF00"));
    auto marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].colour.r, 255);  // the target mark stays

    control->setIcon(QVLLevelSwitcherCustomIcon::initWithLevelNumber(0, squareIcon(), 0, false,
                                                                     "00FF00", "00FF00"));
    marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 1u);
    // Not prioritised, the custom icon takes the row from the target mark.
    EXPECT_EQ(marks[0].colour.g, 255);  // it replaces the mark
}

TEST_F(VerticalSegmentedControl, CustomIconsNeedRowsOfPlatformModels) {
    auto control = makeControl(textRows({"1", "0"}));
    // Level 0 has a text row, but text rows take no custom icons.
    control->setIcon(squareIcon(), 0, 0, false);
    EXPECT_TRUE(marksOf(*control).empty());

    // Without the platform class the models are not recognised either.
    control->setLevelItems(planRows({1, 0}));
    EXPECT_EQ(marksOf(*control).size(), 1u);
    // Clears the platform class for the rest of this scope.
    ScopedClassOverride noPlatform(TWSDKLevelPlanModel::kClassName, nullptr);
    EXPECT_TRUE(marksOf(*control).empty());
}

TEST_F(VerticalSegmentedControl, SettingAnIconReplacesThatLevelAndSideOnly) {
    auto control = makeControl(planRows({0}));
    control->setIcon(squareIcon(), 0, 0, false);
    control->setIcon(squareIcon(), 0, 1, false);
    control->setIcon(squareIcon(), 2, 0, false);
    // Replaces the (0, 0) icon, and the replacement is appended at the end, which is why it is
    // index 2.
    control->setIcon(squareIcon(), 0, 0, true);
    ASSERT_EQ(control->customIcons().size(), 3u);
    EXPECT_EQ(control->customIcons()[2]->levelNumber(), 0);
    EXPECT_TRUE(control->customIcons()[2]->isSystemIconPrioritised());

    control->setIcon(nullptr, 0, 1, false);  // no image: only removes
    EXPECT_EQ(control->customIcons().size(), 2u);
    // Removes the level 2 icon, leaving only the replaced (0, 0) one.
    control->removeIconWithLevelNumber(2, 0);
    control->removeIconWithLevelNumber(0, 1);  // nothing left there
    ASSERT_EQ(control->customIcons().size(), 1u);
    // The one icon left is the level 0 icon on side 0.
    EXPECT_EQ(control->customIcons()[0]->position(), 0);
}

TEST_F(VerticalSegmentedControl, WithoutItsOwnIconTheTargetMarkShowsTheBundleImage) {
    auto control = makeControl(textRows({"0"}));
    look_->setLevelSwitcherTargetIcon(nullptr);  // reads as the bundle image
    control->setNavigationTargetLevelNumber(0);
    auto marks = marksOf(*control);
    ASSERT_EQ(marks.size(), 1u);
    // The bundle image is drawn at the same 15 x 15 size as other marks.
    EXPECT_EQ(marks[0].frame.size, (cg::Size{15, 15}));
}

}  // namespace
