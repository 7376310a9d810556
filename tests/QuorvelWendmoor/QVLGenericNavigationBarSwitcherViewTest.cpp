/*
 * Exercises the navigation-bar switcher view, which shows the active selection item's text and an
 * arrow, centred by two padding constraints, and builds a selection popup over its items when
 * tapped. Each test builds a 180-point switcher over three items whose user info is a separate
 * string copy of the text. A fixed text measurer makes the widths predictable. The tests check the
 * centring arithmetic and changing the active item by item or by payload pointer. They also check
 * how font and colour follow the bar appearance and the appearance globals, placement as the top
 * controller's title view, and the popup a tap presents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/FixedTextMeasurer.h"
#include "Platform/ui/Animator.h"
#include "Platform/ui/BarButtonItem.h"
#include "Platform/ui/NavigationBar.h"
#include "Platform/ui/NavigationItem.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/core/QVLGenericNavigationBarSwitcherView.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionPopup.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionTableViewController.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"

namespace {

using dispatch::RunLoop;
using Items = std::vector<std::shared_ptr<QVLGenericSelectionItem>>;

// Host that claims to answer the modal-presentation callback and counts each call, so a test can
// see the switcher told it before presenting.
class OpeningDelegate : public QVLGenericSelectionDelegate {
  public:
    int openings = 0;
    bool respondsToPresentingSelectionPopupAsModalViewController() const override { return true; }
    void presentingSelectionPopupAsModalViewController() override { ++openings; }
};

class NavigationBarSwitcher : public testing::Test {
  protected:
    void SetUp() override {
        // Resets the shared bar appearance so a tint, title colour or font set by one test cannot
        // leak into the next; TearDown does the same and also resets the shared animator.
        ui::NavigationBar::appearance() = {};
        for (const char* text : {"Building A", "Building B", "Building C"}) {
            auto item = QVLGenericSelectionItem::itemWithText(text);
            // Each payload is its own heap string, so matching by payload can be tested on pointer
            // identity rather than on equal text.
            item->setUserInfo(std::make_shared<std::string>(text));
            items_.push_back(item);
        }
    }
    void TearDown() override {
        ui::NavigationBar::appearance() = {};
        ui::Animator::shared().reset();
    }

    // Every switcher is 180 by 37 points; the centring numbers in the tests below come from that
    // width.
    std::shared_ptr<QVLGenericNavigationBarSwitcherView> makeSwitcher(
        std::shared_ptr<QVLGenericSelectionItem> active) {
        return QVLGenericNavigationBarSwitcherView::initWithFrame({0, 0, 180, 37}, items_,
                                                                  std::move(active));
    }

    AppearanceGlobalsGuard appearance_;
    // Ten points per character, lines of 20.
    gfx::TextMeasurer::ScopedCurrent metrics_{std::make_shared<gfx::FixedTextMeasurer>()};
    // Three items in order A, B, C; the index matters for which popup row is checked.
    Items items_;
};

// With ten points per character, "Building B" is 100 points, and the remaining 52 of the 152
// available points split evenly, giving 26 on each side.
TEST_F(NavigationBarSwitcher, CentresTheActiveTitleAndItsArrow) {
    auto switcher = makeSwitcher(items_[1]);
    EXPECT_EQ(switcher->activeItem(), items_[1]);
    EXPECT_EQ(switcher->closeButtonText(), "Close");
    EXPECT_EQ(switcher->navigationBarTitleLabel()->text(), "Building B");
    EXPECT_EQ(switcher->navigationBarTitleLabel()->textAlignment(), gfx::TextAlignment::Center);
    // "Building B" is 100 points wide: (152 - 100) / 2 on both sides.
    EXPECT_EQ(switcher->navigationBarTitleLabelLeftPaddingConstraint()->constant(), 26);
    EXPECT_EQ(switcher->arrowIconImageViewRightPaddingConstraint()->constant(), 26);
    switcher->layoutIfNeeded();
    auto arrow = switcher->arrowIconImageView();
    // The arrow sits 26 points in from the right edge: x = 180 - 26 - 17 = 137, at y 11 with its
    // 17 by 15 size.
    EXPECT_EQ(arrow->frame(), (cg::Rect{180 - 26 - 17, 11, 17, 15}));
    // The label runs from the left padding to 25 points short of the right padding, so it is 180 -
    // 52 - 25 = 103 wide, at the full 37-point height.
    EXPECT_EQ(switcher->navigationBarTitleLabel()->frame(), (cg::Rect{26, 0, 180 - 52 - 25, 37}));
    EXPECT_TRUE(arrow->drawsImageAsTemplate());

    // Odd widths keep the half point.
    switcher->updateNavigationBarTitleLabelText("Lobby");
    // "Lobby" is 50 points: (152 - 50) / 2 = 51.
    EXPECT_EQ(switcher->navigationBarTitleLabelLeftPaddingConstraint()->constant(), 51);
    switcher->updateNavigationBarTitleLabelText("Lobby 1");
    // "Lobby 1" is 70 points: (152 - 70) / 2 = 41.
    EXPECT_EQ(switcher->navigationBarTitleLabelLeftPaddingConstraint()->constant(), 41);
}

TEST_F(NavigationBarSwitcher, ChangesTheActiveItemByItemOrPayload) {
    auto switcher = makeSwitcher(items_[0]);
    switcher->setActiveItem(nullptr);  // ignored
    EXPECT_EQ(switcher->activeItem(), items_[0]);
    // Setting an item also updates the label text.
    switcher->setActiveItem(items_[2]);
    EXPECT_EQ(switcher->navigationBarTitleLabel()->text(), "Building C");

    // Passing the very pointer item B carries finds B by identity and makes it active.
    switcher->updateNavigationBarTitleLabelTextAndSetActiveItemWithUserInfo(items_[1]->userInfo());
    EXPECT_EQ(switcher->activeItem(), items_[1]);
    // A payload that no item carries (even an equal one) changes nothing.
    switcher->updateNavigationBarTitleLabelTextAndSetActiveItemWithUserInfo(
        std::make_shared<std::string>("Building A"));
    // A null payload matches no item either, so B stays active.
    switcher->updateNavigationBarTitleLabelTextAndSetActiveItemWithUserInfo(nullptr);
    EXPECT_EQ(switcher->activeItem(), items_[1]);
}

TEST_F(NavigationBarSwitcher, FontAndColourFollowTheBarAppearance) {
    auto switcher = makeSwitcher(items_[0]);
    // With an empty appearance the defaults are the system font at 19 and no colour.
    EXPECT_EQ(switcher->fontToBeUsedInNavigationBar(), gfx::Font::systemFont(19));
    EXPECT_EQ(switcher->colorToBeUsedInNavigationBar(), std::nullopt);

    // Colour precedence, rising: bar tint, then title foreground colour, then the global hex text
    // colour; each later setting overrides the earlier ones.
    ui::NavigationBar::appearance().tintColor = cg::Color::rgba(0, 1, 0);
    EXPECT_EQ(switcher->colorToBeUsedInNavigationBar(), cg::Color::rgba(0, 1, 0));
    ui::NavigationBar::appearance().titleTextAttributes.foregroundColor = cg::Color::rgba(0, 0, 1);
    EXPECT_EQ(switcher->colorToBeUsedInNavigationBar(), cg::Color::rgba(0, 0, 1));
    kQVLWendmoorAppearanceNavigationBarTextColor = "FF0000";
    EXPECT_EQ(switcher->colorToBeUsedInNavigationBar(), cg::Color::rgba(1, 0, 0));
    // A switcher built after the global is set takes the colour into its label at construction.
    EXPECT_EQ(makeSwitcher(items_[0])->navigationBarTitleLabel()->textColor(),
              cg::Color::rgba(1, 0, 0));

    // A title font in the appearance replaces the default system font.
    ui::NavigationBar::appearance().titleTextAttributes.font = gfx::Font::boldSystemFont(21);
    EXPECT_EQ(switcher->fontToBeUsedInNavigationBar(), gfx::Font::boldSystemFont(21));
}

TEST_F(NavigationBarSwitcher, BecomesTheTitleOfTheTopControllerAndTakesTheBarsFont) {
    auto window = ui::Window::create({0, 0, 320, 480});
    auto screen = ui::ViewController::create();
    screen->setTitle("Map");
    auto navigation = ui::NavigationController::create(screen);
    window->setRootViewController(navigation);
    // Runs pending main-loop work with no wait, so the window has loaded the navigation stack
    // before the switcher reads the bar.
    RunLoop::main().runFor(0);

    auto switcher = makeSwitcher(items_[0]);
    // Attaching wraps the switcher in a container that becomes the title view of the top
    // controller's navigation item.
    switcher->addToNavigationBarOfViewController(navigation);
    EXPECT_EQ(switcher->containingNavigationController(), navigation);
    // The bar's own title label showed the title in the bar's font.
    EXPECT_EQ(switcher->navigationBarTitleLabel()->font(),
              navigation->navigationBar()->titleFont());
    // The bar's title font is bold here, which shows the label took the bar's font rather than the
    // default.
    EXPECT_TRUE(switcher->navigationBarTitleLabel()->font().isBold());
    auto container = screen->navigationItem()->titleView();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->subviews().front(), switcher);
    EXPECT_FALSE(container->clipsToBounds());
    container->layoutIfNeeded();
    // The container is 40 high, 3 more than the switcher, and the switcher sits at y 3 so its
    // bottom meets the container's bottom.
    EXPECT_EQ(container->bounds().size, (cg::Size{180, 40}));
    EXPECT_EQ(switcher->frame(), (cg::Rect{0, 3, 180, 37}));

    // A controller outside any navigation controller gets the title view anyway.
    auto loose = ui::ViewController::create();
    auto other = makeSwitcher(items_[0]);
    other->addToNavigationBarOfViewController(loose);
    // A loose controller records no navigation controller.
    EXPECT_EQ(other->containingNavigationController(), nullptr);
    EXPECT_NE(loose->navigationItem()->titleView(), nullptr);
    // A navigation controller without controllers: nothing happens.
    auto empty = ui::NavigationController::create(nullptr);
    // This only has to finish without failing; no assertion follows.
    makeSwitcher(items_[0])->addToNavigationBarOfViewController(empty);
}

TEST_F(NavigationBarSwitcher, ATapOpensThePopupWithTheActiveItemChecked) {
    // Set before the tap so the popup copies this item colour.
    kQVLWendmoorAppearanceSelectionPopupItemColor = "FF0000";
    auto window = ui::Window::create({0, 0, 320, 480});
    auto screen = ui::ViewController::create();
    auto navigation = ui::NavigationController::create(screen);
    window->setRootViewController(navigation);
    auto host = std::make_shared<OpeningDelegate>();
    auto switcher = makeSwitcher(items_[2]);
    switcher->setSelectionDelegate(host);
    switcher->setCloseButtonText("Done");
    switcher->addToNavigationBarOfViewController(navigation);
    // Lets presentation and layout settle before a touch is injected.
    RunLoop::main().runFor(0);

    // Converts the switcher's centre into window coordinates (null target view) for the touch
    // injector.
    auto centre = switcher->convertPointToView(switcher->bounds().center(), nullptr);
    ui::TouchInjector(window).tap(centre);
    EXPECT_EQ(host->openings, 1);
    auto popup =
        std::dynamic_pointer_cast<QVLGenericSelectionPopup>(navigation->presentedViewController());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->itemsToBeOfferedForSelection(), items_);
    // Index 2 because the active item is the third offered item.
    EXPECT_EQ(popup->currentSelectedItemIndex(), 2);
    EXPECT_EQ(popup->titleForPopup(), "Building C");
    EXPECT_EQ(popup->closeButtonText(), "Done");
    EXPECT_EQ(popup->selectionDelegate(), host);
    EXPECT_EQ(popup->tableViewItemColor(), "FF0000");
    // The popup is presented from the navigation controller that holds the switcher.
    EXPECT_EQ(popup->targetViewController(), navigation);
    // Running for the presentation duration finishes the present animation before the table's bar
    // button is read.
    RunLoop::main().runFor(ui::ViewController::kPresentationDuration);
    EXPECT_EQ(popup->tableViewController()->navigationItem()->rightBarButtonItem()->title(),
              "Done");
    // The switcher keeps its item after a pick: the host changes it.
    ui::TouchInjector(window).tap({100, 44 + 22});
    EXPECT_EQ(switcher->activeItem(), items_[2]);
}

TEST_F(NavigationBarSwitcher, AnActiveItemThatIsNotOfferedChecksNoRow) {
    auto window = ui::Window::create({0, 0, 320, 480});
    auto root = ui::ViewController::create();
    window->setRootViewController(root);
    // A fresh item that is not among the three offered, so no index matches it.
    auto switcher = makeSwitcher(QVLGenericSelectionItem::itemWithText("Elsewhere"));
    switcher->navigationBarItemTapped();  // no navigation controller: the window's root presents
    auto popup =
        std::dynamic_pointer_cast<QVLGenericSelectionPopup>(root->presentedViewController());
    ASSERT_NE(popup, nullptr);
    // -1 marks no selection.
    EXPECT_EQ(popup->currentSelectedItemIndex(), -1);
    RunLoop::main().runFor(ui::ViewController::kPresentationDuration);
    auto table = popup->tableViewController()->tableView();
    for (int64_t row = 0; row < 3; ++row) {
        EXPECT_EQ(table->cellForRowAtIndexPath({0, row})->accessoryType(),
                  ui::TableViewCellAccessoryType::None);
    }
}

}  // namespace
