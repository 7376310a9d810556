/*
 * Exercises the selection popup: a navigation controller owning one table controller that lists
 * selection items, checks the current index, and reports picks and closing to a delegate. The
 * fixture gives each test a 320 by 480 window whose root controller presents by default, and three
 * items sharing a 36-pixel icon at scale 2. A recording delegate answers every optional callback.
 * Tests cover defaults, how the appearance globals colour rows, bar and table, how row fonts are
 * chosen, and the pick and close flow including the completion that runs after dismissal. They
 * also cover late icon delivery, custom cells, and which controller presents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Animator.h"
#include "Platform/ui/BarButtonItem.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/NavigationBar.h"
#include "Platform/ui/NavigationItem.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionPopup.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionTableViewController.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"

namespace {

using dispatch::RunLoop;
using Items = std::vector<std::shared_ptr<QVLGenericSelectionItem>>;

// A host that answers every optional callback and records what it is told.
class RecordingDelegate : public QVLGenericSelectionDelegate {
  public:
    // Set to false, the delegate reports it does not answer picks, so the popup has to skip the
    // pick callback.
    bool answersPicks = true;
    // Each pick as index and item text, in call order.
    std::vector<std::pair<int64_t, std::string>> picks;
    // The newSelection flag of each dismissal call, in order.
    std::vector<bool> closings;
    // Shared with the completions handed out, which run once a dismissal has ended.
    std::shared_ptr<int> afterDismissal = std::make_shared<int>(0);
    // Counts cell-registration calls; one is expected per presented table.
    int registrations = 0;
    // Icon callbacks are kept so a test can deliver an icon after the rows exist.
    std::vector<IconCallback> iconCallbacks;

    bool respondsToTitleForPopupNavigationBar() const override { return true; }
    std::string titleForPopupNavigationBar() override { return "Pick a level"; }
    bool respondsToRegisterCustomTableViewCellForTableView() const override { return true; }
    void registerCustomTableViewCellForTableView(ui::TableView&) override { ++registrations; }
    bool respondsToLazyLoadingIconForItem() const override { return true; }
    void lazyLoadingIconForItem(const std::shared_ptr<QVLGenericSelectionItem>&,
                                IconCallback callback) override {
        iconCallbacks.push_back(std::move(callback));
    }
    bool respondsToGenericSelectionPopupDidSelectItemAtIndex() const override {
        return answersPicks;
    }
    void genericSelectionPopupDidSelectItemAtIndex(
        int64_t index, const std::shared_ptr<QVLGenericSelectionItem>& item) override {
        picks.emplace_back(index, item->itemText());
    }
    bool respondsToDismissingSelectionPopupAsModalViewControllerWithNewSelection() const override {
        return true;
    }
    std::function<void()> dismissingSelectionPopupAsModalViewControllerWithNewSelection(
        bool newSelection) override {
        closings.push_back(newSelection);
        // The returned completion captures the shared counter, so it can still count once the
        // popup runs it after dismissal.
        return [count = afterDismissal] { ++*count; };
    }
};

gfx::ImagePtr icon() {
    // 36 by 36 pixels at scale 2 matches the 18 by 18 point icon frame checked later.
    return gfx::Image::filled(36, 36, {0, 0, 0, 255}, 2.0);
}

class SelectionPopup : public testing::Test {
  protected:
    void SetUp() override {
        ui::NavigationBar::appearance() = {};
        window_ = ui::Window::create({0, 0, 320, 480});
        root_ = ui::ViewController::create();
        window_->setRootViewController(root_);
        for (const char* text : {"Level 2", "Level 1", "Ground"}) {
            auto item = QVLGenericSelectionItem::itemWithText(text);
            item->setItemIcon(icon());
            items_.push_back(item);
        }
    }
    void TearDown() override {
        ui::NavigationBar::appearance() = {};
        ui::Animator::shared().reset();
    }

    // Builds, fills and presents a popup with the given row checked, then waits out the
    // presentation so the table has its rows.
    std::shared_ptr<QVLGenericSelectionPopup> presentPopup(int64_t checked = 1) {
        auto popup = QVLGenericSelectionPopup::create();
        popup->setItemsToBeOfferedForSelection(items_);
        popup->setCurrentSelectedItemIndex(checked);
        popup->setSelectionDelegate(delegate_);
        // With no target set, the popup is presented from the window's root controller, which the
        // tests check through root_.
        popup->presentPopup();
        RunLoop::main().runFor(ui::ViewController::kPresentationDuration);
        return popup;
    }

    std::shared_ptr<ui::TableViewCell> cell(QVLGenericSelectionPopup& popup, int64_t row) {
        return popup.tableViewController()->tableView()->cellForRowAtIndexPath({0, row});
    }
    template <class T>
    std::shared_ptr<T> part(QVLGenericSelectionPopup& popup, int64_t row) {
        // Returns the first subview of type T in the row's content view, or null if there is none.
        for (const auto& view : cell(popup, row)->contentView()->subviews()) {
            if (auto found = std::dynamic_pointer_cast<T>(view)) {
                return found;
            }
        }
        return nullptr;
    }
    void tapRow(int64_t row) {
        // Rows of 44 points start under the 44-point bar.
        ui::TouchInjector(window_).tap({100, 44 + 44.0 * static_cast<double>(row) + 22});
    }

    AppearanceGlobalsGuard appearance_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    Items items_;
};

// Even before presentation the table controller exists, is the only stacked controller, and has
// the popup as its parent.
TEST_F(SelectionPopup, StartsWithItsOwnTableAndTheDefaults) {
    auto popup = QVLGenericSelectionPopup::create();
    auto table = popup->tableViewController();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(popup->viewControllers().size(), 1u);
    EXPECT_EQ(table->parentNavigationController(), popup);
    EXPECT_EQ(popup->currentSelectedItemIndex(), -1);
    EXPECT_EQ(popup->closeButtonText(), "Close");
    EXPECT_FALSE(popup->navigationBar()->isTranslucent());
    popup->setTitleForPopup("Levels");
    // Setting the popup's title sets the table controller's title.
    EXPECT_EQ(table->title(), "Levels");
}

TEST_F(SelectionPopup, ListsTheItemsWithACheckMarkOnTheCurrentOne) {
    // A distinct colour per global, so each assertion shows which global it came from.
    kQVLWendmoorAppearanceSelectionPopupItemColor = "FF0000";
    kQVLWendmoorAppearanceSelectionPopupBackgroundColor = "00FF00";
    kQVLWendmoorAppearanceNavigationBarTextColor = "0000FF";
    kQVLWendmoorAppearanceNavigationBarColor = "FFFF00";
    auto popup = presentPopup(1);
    EXPECT_EQ(root_->presentedViewController(), popup);
    EXPECT_EQ(popup->tableViewItemColor(), "FF0000");  // taken from the appearance
    EXPECT_EQ(popup->tableViewBackgroundColor(), "00FF00");
    // The title comes from the delegate's titleForPopupNavigationBar answer.
    EXPECT_EQ(popup->tableViewController()->title(), "Pick a level");
    const auto& bar = popup->navigationBar();
    // The bar text colour global sets both the bar tint and the title colour, and the bar colour
    // global sets the bar's background tint.
    EXPECT_EQ(bar->tintColor(), cg::Color::rgba(0, 0, 1));
    EXPECT_EQ(bar->titleColor(), cg::Color::rgba(0, 0, 1));
    EXPECT_EQ(bar->barTintColor(), cg::Color::rgba(1, 1, 0));
    // The delegate is asked to register cells exactly once for this table.
    EXPECT_EQ(delegate_->registrations, 1);

    auto table = popup->tableViewController()->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->backgroundColor(), cg::Color::rgba(0, 1, 0));
    EXPECT_EQ(popup->tableViewController()->navigationItem()->rightBarButtonItem()->title(),
              "Close");
    for (int64_t row = 0; row < 3; ++row) {
        auto title = part<ui::Label>(*popup, row);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), items_[static_cast<std::size_t>(row)]->itemText());
        // The label starts at x 55, is 80 points narrower than the 320-point table, and is 30 high
        // at y 10.
        EXPECT_EQ(title->frame(), (cg::Rect{55, 10, 320 - 80, 30}));
        EXPECT_EQ(title->textColor(), cg::Color::rgba(1, 0, 0));
        // Only the row at the checked index 1 has a checkmark.
        EXPECT_EQ(cell(*popup, row)->accessoryType(),
                  row == 1 ? ui::TableViewCellAccessoryType::Checkmark
                           : ui::TableViewCellAccessoryType::None);
        EXPECT_EQ(cell(*popup, row)->backgroundColor(), cg::Color::rgba(0, 1, 0));
    }
    auto iconView = part<ui::ImageView>(*popup, 0);
    ASSERT_NE(iconView, nullptr);
    // The icon is 18 by 18 at x 20, y 14.
    EXPECT_EQ(iconView->frame(), (cg::Rect{20, 14, 18, 18}));
    EXPECT_TRUE(iconView->drawsImageAsTemplate());  // shown in the item colour
    EXPECT_EQ(iconView->tintColor(), cg::Color::rgba(1, 0, 0));
}

TEST_F(SelectionPopup, WithoutAnItemColourRowsKeepThePlatformColours) {
    // The none sentinel switches the item colour off.
    kQVLWendmoorAppearanceSelectionPopupItemColor = kQVLWendmoorAppearanceColorNone;
    // Only row 0 gets the template flag; row 1 is the one inspected below.
    items_[0]->setItemIconIsRenderModeAlwaysTemplate(true);
    auto popup = presentPopup();
    // Without an item colour the label is black, and row 1's icon is the item's own image, not
    // drawn as a template.
    EXPECT_EQ(part<ui::Label>(*popup, 1)->textColor(), cg::Color::black());
    EXPECT_FALSE(part<ui::ImageView>(*popup, 1)->drawsImageAsTemplate());
    EXPECT_EQ(part<ui::ImageView>(*popup, 1)->image(), items_[1]->itemIcon());
}

TEST_F(SelectionPopup, AnIconMarkedAsTemplateIsShownUnchanged) {
    kQVLWendmoorAppearanceSelectionPopupItemColor = "FF0000";
    auto templateIcon = icon()->withRenderingMode(gfx::RenderingMode::AlwaysTemplate);
    items_[0]->setItemIcon(templateIcon);
    items_[0]->setItemIconIsRenderModeAlwaysTemplate(true);
    items_[1]->setItemIconIsRenderModeAlwaysTemplate(true);
    auto popup = presentPopup();
    auto first = part<ui::ImageView>(*popup, 0);
    // A flagged icon is shown as given; this one already renders as a template, so it still draws
    // tinted.
    EXPECT_EQ(first->image(), templateIcon);
    EXPECT_TRUE(first->drawsImageAsTemplate());  // still takes the red tint
    EXPECT_EQ(first->tintColor(), cg::Color::rgba(1, 0, 0));
    // Row 1 is flagged but its icon is an ordinary image, so it is not drawn as a template, unlike
    // an unflagged row under an item colour.
    EXPECT_FALSE(part<ui::ImageView>(*popup, 1)->drawsImageAsTemplate());
}

TEST_F(SelectionPopup, RowFontsComeFromTheAppearance) {
    // A name given with a negative size falls back to the label's default size, and a positive
    // size is used as is. No name gives the system font at the size, or at the default size when
    // the size is zero. An unknown name gives the system font at the default size even when a size
    // is set.
    struct {
        std::optional<std::string> name;
        float size;
        gfx::Font expected;
    } cases[] = {
        {"DejaVu Serif", -1, *gfx::Font::named("DejaVu Serif", ui::Label::kDefaultFontSize)},
        {"DejaVu Serif", 22, *gfx::Font::named("DejaVu Serif", 22)},
        {std::nullopt, 15, gfx::Font::systemFont(15)},
        {std::nullopt, 0, gfx::Font::systemFont(ui::Label::kDefaultFontSize)},
        {"No Such Font", 15, gfx::Font::systemFont(ui::Label::kDefaultFontSize)},
    };
    for (const auto& c : cases) {
        kQVLWendmoorAppearanceTableViewFontName = c.name;
        kQVLWendmoorAppearanceTableViewFontSize = c.size;
        // A fresh popup per case; reloading builds the rows without presenting, so the globals are
        // read when the cells are made.
        auto popup = QVLGenericSelectionPopup::create();
        popup->setItemsToBeOfferedForSelection(items_);
        popup->tableViewController()->tableView()->reloadData();
        EXPECT_EQ(part<ui::Label>(*popup, 0)->font(), c.expected)
            << c.name.value_or("(none)") << " " << c.size;
    }
}

TEST_F(SelectionPopup, APickTellsTheDelegateMovesTheCheckMarkAndCloses) {
    auto popup = presentPopup(1);
    tapRow(2);
    // The delegate hears the pick as index 2 with the item's text.
    EXPECT_EQ(delegate_->picks, (std::vector<std::pair<int64_t, std::string>>{{2, "Ground"}}));
    EXPECT_EQ(popup->currentSelectedItemIndex(), 2);
    // Index 2 differs from the checked 1, so the closing reports a new selection.
    EXPECT_EQ(delegate_->closings, (std::vector<bool>{true}));
    // Dismissal starts at once, so the popup is no longer presented.
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_EQ(*delegate_->afterDismissal, 0);  // runs once dismissed
    RunLoop::main().runFor(ui::ViewController::kPresentationDuration);
    // After the dismissal duration, the completion the delegate returned has run once.
    EXPECT_EQ(*delegate_->afterDismissal, 1);
    EXPECT_EQ(popup->view()->superview(), nullptr);
}

TEST_F(SelectionPopup, PickingTheCheckedRowClosesWithoutANewSelection) {
    presentPopup(1);
    tapRow(1);
    // A pick on the already checked row is still reported.
    EXPECT_EQ(delegate_->picks.size(), 1u);
    // The closing then says there is no new selection.
    EXPECT_EQ(delegate_->closings, (std::vector<bool>{false}));
}

TEST_F(SelectionPopup, WithoutThePickCallbackTheCheckMarkStays) {
    delegate_->answersPicks = false;
    auto popup = presentPopup(1);
    tapRow(0);
    EXPECT_TRUE(delegate_->picks.empty());
    // Without the callback the checked index stays at 1, yet the closing reports a new selection
    // because row 0 is not the checked row.
    EXPECT_EQ(popup->currentSelectedItemIndex(), 1);
    EXPECT_EQ(delegate_->closings, (std::vector<bool>{true}));
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(SelectionPopup, WithoutADelegateAPickJustCloses) {
    auto popup = QVLGenericSelectionPopup::create();
    popup->setItemsToBeOfferedForSelection(items_);
    popup->setCurrentSelectedItemIndex(0);
    popup->presentPopup();
    RunLoop::main().runFor(ui::ViewController::kPresentationDuration);
    // With no delegate to answer, the table's title stays empty.
    EXPECT_EQ(popup->tableViewController()->title(), "");
    tapRow(2);
    // With no delegate to hear the pick, the index stays 0.
    EXPECT_EQ(popup->currentSelectedItemIndex(), 0);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(SelectionPopup, TheCloseButtonClosesWithoutANewSelection) {
    auto popup = presentPopup();
    // Triggers the close button's action directly rather than tapping it.
    popup->tableViewController()->navigationItem()->rightBarButtonItem()->performAction();
    EXPECT_EQ(delegate_->closings, (std::vector<bool>{false}));
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(SelectionPopup, LateIconsFillTheirRow) {
    kQVLWendmoorAppearanceSelectionPopupItemColor = "FF0000";
    auto popup = presentPopup();
    // One icon request per row, made as the rows are built.
    ASSERT_EQ(delegate_->iconCallbacks.size(), 3u);
    auto late = gfx::Image::filled(10, 10, {0, 0, 0, 255});
    // Delivers a 10-pixel icon to row 2 only.
    delegate_->iconCallbacks[2](late);
    auto iconView = part<ui::ImageView>(*popup, 2);
    EXPECT_EQ(iconView->image()->pixelWidth(), 10);
    // While an item colour is set, the late icon is tinted like the built-in ones.
    EXPECT_TRUE(iconView->drawsImageAsTemplate());
    delegate_->iconCallbacks[2](nullptr);  // nothing delivered: the icon stays
    EXPECT_NE(iconView->image(), nullptr);
}

TEST_F(SelectionPopup, ACustomCellReplacesTheBuiltInRow) {
    // Host whose custom-cell answer replaces every built-in row.
    class CellDelegate : public QVLGenericSelectionDelegate {
      public:
        bool respondsToGenericSelectionPopupCustomTableViewCellForItem() const override {
            return true;
        }
        std::shared_ptr<ui::TableViewCell> genericSelectionPopupCustomTableViewCellForItem(
            const std::shared_ptr<QVLGenericSelectionItem>& item, const ui::IndexPath&,
            ui::TableView&) override {
            auto custom = ui::TableViewCell::create("custom");
            custom->textLabel()->setText("custom " + item->itemText());
            return custom;
        }
    };
    auto host = std::make_shared<CellDelegate>();
    auto popup = QVLGenericSelectionPopup::create();
    popup->setItemsToBeOfferedForSelection(items_);
    popup->setSelectionDelegate(host);
    popup->tableViewController()->tableView()->reloadData();
    EXPECT_EQ(cell(*popup, 2)->textLabel()->text(), "custom Ground");
    // No checkmark, since the popup's index is still -1 here.
    EXPECT_EQ(cell(*popup, 2)->accessoryType(), ui::TableViewCellAccessoryType::None);
}

TEST_F(SelectionPopup, PresentsFromItsTargetElseFromTheFirstWindow) {
    auto target = ui::ViewController::create();
    // The target's view is placed in the window before the target presents.
    window_->addSubview(target->view());
    auto popup = QVLGenericSelectionPopup::create();
    popup->setTargetViewController(target);
    popup->presentPopup();
    // An explicit target presents the popup, and the window's root is left alone.
    EXPECT_EQ(target->presentedViewController(), popup);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

}  // namespace
