/*
 * Checks table, navigation and presentation controllers by building a window, setting a root
 * controller and running the main run loop so layout and row loading happen. Taps are then
 * injected and the resulting frames, titles and callbacks are inspected. Choices is the table's
 * data source and delegate: it records how many cells its factory made and which rows were tapped.
 * The fixture's TearDown clears the shared Animator, so animations started by push, pop or present
 * in one test do not carry into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Animator.h"
#include "Platform/ui/BarButtonItem.h"
#include "Platform/ui/NavigationController.h"
#include "Platform/ui/NavigationItem.h"
#include "Platform/ui/TableViewController.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"

using namespace ui;
using dispatch::RunLoop;

namespace {

// A list of choices with a check mark on the current one, like the selection popup.
class Choices : public TableViewController {
  public:
    // items gives the rows in order and checked is the row index drawn with a check mark. picks
    // collects tapped rows in tap order, and cellsMade counts factory calls so reuse can be told
    // apart from creation.
    std::vector<std::string> items{"Level 2", "Level 1", "Ground"};
    std::int64_t checked = 1;
    std::vector<std::int64_t> picks;
    int cellsMade = 0;

    void viewDidLoad() override {
        auto table = tableView();
        // The factory is registered under the same identifier that tableViewCellForRowAtIndexPath
        // dequeues with. Each new cell bumps cellsMade, and a reused cell does not.
        table->registerCell("kQVLWendmoorSelectionTableViewCellIdentifier",
                            [this](const std::string& id) {
                                ++cellsMade;
                                return TableViewCell::create(id);
                            });
        // A footer one point high sits under the last row, which is why the content height is 3 *
        // 44 + 1 = 133 rather than 132.
        table->setTableFooterView(View::create({0, 0, 0, 1}));
    }
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(items.size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table,
                                                                  const IndexPath& path) override {
        auto cell = table.dequeueReusableCell("kQVLWendmoorSelectionTableViewCellIdentifier", path);
        // path.row indexes items directly; it stays in range because the row count comes from
        // items.size().
        cell->textLabel()->setText(items[static_cast<std::size_t>(path.row)]);
        // Only the row equal to checked gets the mark; with checked = 1 that is "Level 1".
        cell->setAccessoryType(path.row == checked ? TableViewCellAccessoryType::Checkmark
                                                   : TableViewCellAccessoryType::None);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
        picks.push_back(path.row);
    }
};

class Containers : public testing::Test {
  protected:
    // Animator::shared() is process-wide, so it is reset after every test.
    void TearDown() override { Animator::shared().reset(); }
};

}  // namespace

TEST_F(Containers, ATableListsTheRowsOfItsDataSourceAndReportsTaps) {
    auto window = Window::create({0, 0, 320, 480});
    auto choices = ViewController::make<Choices>();
    window->setRootViewController(choices);
    // runFor(0) drains pending work without advancing the clock; the rows are not loaded before
    // this.
    RunLoop::main().runFor(0);  // the update pass loads the rows
    auto table = choices->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "Ground");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->accessoryType(),
              TableViewCellAccessoryType::Checkmark);
    // Rows are 44 points high and stacked from y = 0, so row 2 starts at 2 * 44 = 88 and the
    // footer at 3 * 44 = 132.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), (cg::Rect{0, 88, 320, 44}));
    EXPECT_EQ(table->tableFooterView()->frame().origin.y, 132);
    EXPECT_EQ(table->contentSize().height, 133);
    EXPECT_EQ(choices->cellsMade, 3);

    // y = 100 lies in row 2's span of 88 to 132; y = 300 is past the footer, so it selects
    // nothing.
    TouchInjector(window).tap({100, 100});  // row 2
    EXPECT_EQ(choices->picks, (std::vector<std::int64_t>{2}));
    TouchInjector(window).tap({100, 300});  // below the rows: nothing
    EXPECT_EQ(choices->picks.size(), 1u);

    // A reload hands the old cells out again.
    choices->items.push_back("Basement");
    table->reloadData();
    // Only one new cell is made for four rows because the three earlier cells are handed out
    // again.
    EXPECT_EQ(choices->cellsMade, 4);
    EXPECT_EQ(table->indexPathForCell(*table->cellForRowAtIndexPath({0, 3})), (IndexPath{0, 3}));
    // An identifier with no registered factory yields null rather than a cell.
    EXPECT_EQ(table->dequeueReusableCell("unregistered", {0, 0}), nullptr);
}

TEST_F(Containers, ANavigationControllerShowsTheTopControllerUnderItsBar) {
    auto window = Window::create({0, 0, 320, 480});
    auto root = ViewController::make<Choices>();
    root->setTitle("Levels");
    bool closed = false;
    root->navigationItem()->setRightBarButtonItem(BarButtonItem::create(
        "Close", BarButtonItemStyle::Plain, [&](BarButtonItem&) { closed = true; }));
    auto navigation = NavigationController::create(root);
    window->setRootViewController(navigation);
    RunLoop::main().runFor(0);
    EXPECT_EQ(root->navigationController(), navigation);
    EXPECT_EQ(navigation->topViewController(), root);
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->frame(), (cg::Rect{0, 0, 320, 44}));
    // The bar takes the top 44 points and the top controller's view fills the rest: 480 - 44 =
    // 436.
    EXPECT_EQ(root->view()->frame(), (cg::Rect{0, 44, 320, 436}));
    EXPECT_EQ(bar->titleLabel()->text(), "Levels");
    EXPECT_EQ(bar->titleLabel()->superview()->subviews().front(), bar->titleLabel());
    EXPECT_EQ(bar->titleLabel()->superview()->superview(), bar);
    ASSERT_NE(bar->rightButton(), nullptr);
    // Converting to the null view gives window coordinates, which is what the injector taps in.
    cg::Point onClose =
        bar->rightButton()->convertPointToView(bar->rightButton()->bounds().center(), nullptr);
    TouchInjector(window).tap(onClose);
    EXPECT_TRUE(closed);

    auto detail = ViewController::create();
    detail->setTitle("Detail");
    navigation->pushViewController(detail, true);
    EXPECT_EQ(bar->titleLabel()->text(), "Detail");
    // Pushing swaps the views: the detail view is put in the navigation view and the root's view
    // is taken out.
    EXPECT_EQ(detail->view()->superview(), navigation->view());
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(navigation->popViewController(true), detail);
    // A pop with only the root left returns null and leaves the stack unchanged.
    EXPECT_EQ(navigation->popViewController(true), nullptr);  // the root stays
    EXPECT_EQ(bar->titleLabel()->text(), "Levels");
    // A title view takes the title's place.
    auto titleView = View::create({0, 0, 180, 40});
    root->navigationItem()->setTitleView(titleView);
    EXPECT_EQ(bar->titleLabel(), nullptr);
    bar->layoutIfNeeded();
    // The title view is centred in the 320 x 44 bar: x = (320 - 180) / 2 = 70 and y = (44 - 40) /
    // 2 = 2.
    EXPECT_EQ(titleView->frame(), (cg::Rect{70, 2, 180, 40}));
}

TEST_F(Containers, BarsTakeTheProcessWideAppearanceWhenMade) {
    NavigationBar::appearance().tintColor = cg::Color::rgba(1, 0, 0);
    NavigationBar::appearance().titleTextAttributes.foregroundColor = cg::Color::rgba(0, 0, 1);
    auto bar = NavigationBar::create();
    // The appearance is read when a bar is made, so clearing it afterwards leaves the bar above
    // unchanged; a bar made after the reset gets black titles.
    NavigationBar::appearance() = {};
    EXPECT_EQ(bar->tintColor(), cg::Color::rgba(1, 0, 0));
    EXPECT_EQ(bar->titleColor(), cg::Color::rgba(0, 0, 1));
    EXPECT_EQ(NavigationBar::create()->titleColor(), cg::Color::black());
}

TEST_F(Containers, PresentedControllersCoverTheWindowUntilDismissed) {
    auto window = Window::create({0, 0, 320, 480});
    auto root = ViewController::create();
    window->setRootViewController(root);
    auto popup = NavigationController::create(ViewController::make<Choices>());
    bool shown = false, gone = false;
    // The completion does not run until kPresentationDuration of run-loop time has passed.
    root->presentViewController(popup, true, [&] { shown = true; });
    EXPECT_EQ(root->presentedViewController(), popup);
    EXPECT_EQ(popup->presentingViewController(), root);
    EXPECT_EQ(popup->view()->superview(), window);
    EXPECT_FALSE(shown);
    RunLoop::main().runFor(ViewController::kPresentationDuration);
    EXPECT_TRUE(shown);
    EXPECT_EQ(popup->view()->frame(), window->bounds());
    // A controller that is already presenting ignores a second present.
    root->presentViewController(ViewController::create(), false);  // already presenting
    EXPECT_EQ(root->presentedViewController(), popup);

    // The link is cleared at once, but the view is only removed and the completion only called
    // after the dismissal animation.
    popup->dismissViewController(true, [&] { gone = true; });  // from the presented side
    EXPECT_EQ(root->presentedViewController(), nullptr);
    RunLoop::main().runFor(ViewController::kPresentationDuration);
    EXPECT_TRUE(gone);
    EXPECT_EQ(popup->view()->superview(), nullptr);
    // A controller without a window presents from the first window.
    auto loose = ViewController::create();
    auto other = ViewController::create();
    // With no window of its own, the presenter uses the first entry of Window::windows().
    loose->presentViewController(other, false);
    EXPECT_EQ(other->view()->window(), Window::windows().front());
}
