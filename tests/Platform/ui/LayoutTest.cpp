/*
 * Checks constraint layout end to end. Views are added to a superview, and constraints come from
 * visual-format strings or from LayoutConstraint::create. They are installed with addConstraint(s)
 * or setActive, and frames are compared only after layoutIfNeeded or a turn of the main run loop.
 * Changing a constraint's constant or a view's frame moves nothing until the next pass. Visual
 * formats are also checked directly, both for the constraints they yield and for the exception
 * thrown on formats the parser cannot read.
 */
#include <gtest/gtest.h>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/rt/Exception.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/ScrollView.h"
#include "Platform/ui/View.h"
#include "Platform/ui/Window.h"

using namespace ui;
using Views = LayoutConstraint::Views;
using Metrics = LayoutConstraint::Metrics;

namespace {

// Reorders the arguments so each call reads format, views, metrics. Metrics default to empty, so
// formats that name no metric can leave them out; a format naming an absent metric throws, as the
// rejection test shows.
std::vector<LayoutConstraintPtr> vfl(const std::string& format, const Views& views,
                                     const Metrics& metrics = {}) {
    return LayoutConstraint::constraintsWithVisualFormat(format, metrics, views);
}

}  // namespace

// The navigation panels: two banners stacked at the top-left, a bar across the bottom,
// parked outside the view by constants that later change to show them.
TEST(Layout, PinsWithChangingConstantsMoveTheViewsInTheNextLayoutPass) {
    auto view = View::create({0, 0, 320, 480});
    auto top = View::create(), next = View::create(), bottom = View::create();
    view->addSubview(top);
    view->addSubview(next);
    view->addSubview(bottom);
    Views names{
        {"turnByTurnTopView", top}, {"nextTurnByTurnTopView", next}, {"bottomView", bottom}};
    // The leading edge sits flush against the superview's left with zero gap and a width of 220,
    // so the banner's x is always 0.
    view->addConstraints(vfl("H:|[turnByTurnTopView(==220)]", names));
    view->addConstraints(vfl("V:[turnByTurnTopView(==topHeight)]", names, {{"topHeight", 64}}));
    // Kept apart from the view so its constant can change later. The size check guards the [0]
    // access, since "V:|[x]" yields one top-to-superview-top constraint.
    auto topPin = vfl("V:|[turnByTurnTopView]", names);
    ASSERT_EQ(topPin.size(), 1u);
    // A constant of minus the banner's height parks it fully above the view: y = 0 + (-64) = -64.
    topPin[0]->setConstant(-64);
    view->addConstraints(topPin);
    view->addConstraints(vfl("H:|[nextTurnByTurnTopView(==180)]", names));
    // The second banner hangs from the first's bottom with no gap, so it follows it: first y = -64
    // + 64 = 0, later 0 + 64 = 64.
    view->addConstraints(vfl("V:[turnByTurnTopView]-0-[nextTurnByTurnTopView(==topHeight)]", names,
                             {{"topHeight", 54}}));
    view->addConstraints(vfl("H:|[bottomView]|", names));
    view->addConstraints(vfl("V:[bottomView(==bottomHeight)]", names, {{"bottomHeight", 44}}));
    // This constraint reads superview.bottom = bar.bottom + constant. With -44, 480 = bar.bottom -
    // 44, so bar.bottom is 524 and y is 480.
    auto bottomPin = vfl("V:[bottomView]|", names);
    ASSERT_EQ(bottomPin.size(), 1u);
    bottomPin[0]->setConstant(-44);
    view->addConstraints(bottomPin);

    view->layoutIfNeeded();
    EXPECT_EQ(top->frame(), (cg::Rect{0, -64, 220, 64}));
    EXPECT_EQ(next->frame(), (cg::Rect{0, 0, 180, 54}));
    EXPECT_EQ(bottom->frame(), (cg::Rect{0, 480, 320, 44}));  // below the bottom edge

    // Both constants return to 0, so the banners and bar come into view. The new values only mark
    // layout as needed.
    topPin[0]->setConstant(0);
    bottomPin[0]->setConstant(0);
    EXPECT_EQ(top->frame().origin.y, -64);  // nothing moves before the layout pass
    view->layoutIfNeeded();
    // After the pass the top banner is at y 0, the next at 64, and the bar at 480 - 44 = 436.
    EXPECT_EQ(top->frame(), (cg::Rect{0, 0, 220, 64}));
    EXPECT_EQ(next->frame(), (cg::Rect{0, 64, 180, 54}));
    EXPECT_EQ(bottom->frame(), (cg::Rect{0, 436, 320, 44}));

    // A new width of the view carries the bar along.
    view->setFrame({0, 0, 400, 600});
    // "H:|[bottomView]|" stretches the bar to the new width of 400. The bottom pin gives y = 600 -
    // 44 = 556.
    view->layoutIfNeeded();
    EXPECT_EQ(bottom->frame(), (cg::Rect{0, 556, 400, 44}));
}

TEST(Layout, ButtonAtTheRightEdgeWithAMovableTopOffset) {
    auto view = View::create({0, 0, 320, 480});
    auto button = Button::create();
    view->addSubview(button);
    Views names{{"mapAutorotationAndFollowModeButton", button}};
    // Trailing edge flush with the right: x = 320 - 48 = 272.
    view->addConstraints(vfl("H:[mapAutorotationAndFollowModeButton(==48)]-0-|", names));
    view->addConstraints(vfl("V:[mapAutorotationAndFollowModeButton(==48)]", names));
    // button.top = view.top * 1 + 0, held in a variable so its constant can be moved later.
    auto topConstraint = LayoutConstraint::create(
        button, LayoutAttribute::Top, LayoutRelation::Equal, view, LayoutAttribute::Top, 1.0, 0.0);
    view->addConstraint(topConstraint);
    view->layoutIfNeeded();
    EXPECT_EQ(button->frame(), (cg::Rect{272, 0, 48, 48}));
    // Only the y changes, to 100, at the next pass; the horizontal pins keep x at 272.
    topConstraint->setConstant(100);
    view->layoutIfNeeded();
    EXPECT_EQ(button->frame(), (cg::Rect{272, 100, 48, 48}));
}

// The level switcher's frame: centred 20 points below the middle, arrow buttons right
// above and below it, as high as their images, centred on it.
TEST(Layout, ViewsArePlacedAgainstASiblingInEitherDirectionAndTakeTheirIntrinsicSize) {
    auto view = View::create({0, 0, 320, 480});
    auto border = View::create();
    auto upper = Button::create();
    auto lower = Button::create();
    // 40 x 30 pixels at scale 2 give 20 x 15 points. No vertical size is set for the arrows, so
    // their height of 15 comes from this image.
    auto arrow = gfx::Image::filled(40, 30, {0, 0, 0, 255}, 2.0);  // 20 x 15 points
    upper->setImage(arrow, ControlState::Normal);
    lower->setImage(arrow, ControlState::Normal);
    view->addSubview(border);
    view->addSubview(upper);
    view->addSubview(lower);
    Views names{{"borderView", border}, {"upperArrowView", upper}, {"lowerArrowView", lower}};
    // x = 320 - 5 - 45 = 270.
    view->addConstraints(
        vfl("H:[borderView(width)]-margin-|", names, {{"width", 45}, {"margin", 5}}));
    view->addConstraints(vfl("V:[borderView(height)]", names, {{"height", 225}}));
    // centreY = 240 + 20 = 260. With a height of 225, y = 260 - 112.5 = 147.5.
    view->addConstraint(LayoutConstraint::create(border, LayoutAttribute::CenterY,
                                                 LayoutRelation::Equal, view,
                                                 LayoutAttribute::CenterY, 1.0, 20.0));
    // A bare number in parentheses acts as an equal-width size, as the expected width of 35 shows.
    view->addConstraints(vfl("H:[lowerArrowView(35)]", names));
    view->addConstraints(vfl("H:[upperArrowView(35)]", names));
    // The lower arrow's top meets the border's bottom: 147.5 + 225 = 372.5.
    view->addConstraints(vfl("V:[borderView][lowerArrowView]", names));
    // The upper arrow's bottom meets the border's top: 147.5 - 15 = 132.5.
    view->addConstraints(vfl("V:[upperArrowView][borderView]", names));
    // The border's centre is 270 + 22.5 = 292.5. Each 35-wide arrow then starts at 292.5 - 17.5 =
    // 275.
    for (const auto& arrowView : {upper, lower}) {
        view->addConstraint(LayoutConstraint::create(arrowView, LayoutAttribute::CenterX,
                                                     LayoutRelation::Equal, border,
                                                     LayoutAttribute::CenterX, 1.0, 0.0));
    }
    view->layoutIfNeeded();
    EXPECT_EQ(border->frame(), (cg::Rect{270, 147.5, 45, 225}));
    EXPECT_EQ(upper->frame(), (cg::Rect{275, 132.5, 35, 15}));
    EXPECT_EQ(lower->frame(), (cg::Rect{275, 372.5, 35, 15}));
}

TEST(Layout, ContentPinnedInAScrollViewRefersToTheContentNotTheVisibleArea) {
    auto widget = View::create({0, 0, 320, 200});
    auto scroll = ScrollView::create();
    auto picture = View::create();
    widget->addSubview(scroll);
    scroll->addSubview(picture);
    Views names{{"scrollView", scroll}, {"sideviewImageView", picture}};
    // The scroll view fills the 320 x 200 widget on both axes.
    widget->addConstraints(vfl("H:|[scrollView]|", names));
    widget->addConstraints(vfl("V:|[scrollView]|", names));
    // Edges pinned inside the scroll view don't squeeze the picture to the visible 320 x 200. They
    // also ignore the content offset below: the picture stays at 0, 0 with its full 1280 x 400.
    scroll->addConstraints(vfl("H:|[sideviewImageView(==width)]|", names, {{"width", 1280}}));
    scroll->addConstraints(vfl("V:|[sideviewImageView(==height)]|", names, {{"height", 400}}));
    scroll->setContentSize({1280, 400});
    scroll->setContentOffset({300, 100});
    widget->layoutIfNeeded();
    EXPECT_EQ(scroll->frame(), (cg::Rect{0, 0, 320, 200}));
    EXPECT_EQ(picture->frame(), (cg::Rect{0, 0, 1280, 400}));
}

TEST(Layout, MultipliersCentringAndFixedSizesHeldByTheViewItself) {
    auto view = View::create({0, 0, 300, 200});
    // Both axes get constraints, so this starting frame is fully replaced.
    auto v = View::create({1, 2, 3, 4});
    view->addSubview(v);
    // Fixed sizes may sit on the view itself.
    v->addConstraint(LayoutConstraint::create(v, LayoutAttribute::Width, 50));
    v->addConstraint(LayoutConstraint::create(v, LayoutAttribute::Height, 20));
    // centreX = 0.25 * 300 + 0 = 75, so x = 75 - 25 = 50. centreY = 100, so y = 100 - 10 = 90.
    view->addConstraint(LayoutConstraint::create(v, LayoutAttribute::CenterX, LayoutRelation::Equal,
                                                 view, LayoutAttribute::Width, 0.25, 0));
    view->addConstraint(LayoutConstraint::create(v, LayoutAttribute::CenterY, LayoutRelation::Equal,
                                                 view, LayoutAttribute::CenterY, 1, 0));
    view->layoutIfNeeded();
    EXPECT_EQ(v->frame(), (cg::Rect{50, 90, 50, 20}));
}

TEST(Layout, ConflictingRelationsKeepTheFirstAndUnconstrainedAxesStayPut) {
    auto view = View::create({0, 0, 100, 100});
    auto v = View::create({7, 8, 9, 10});
    view->addSubview(v);
    // 120 wide between both edges of a 100-wide view: leading edge and width win.
    view->addConstraints(vfl("H:|-10-[v(==120)]-10-|", {{"v", v}}));
    view->layoutIfNeeded();
    EXPECT_EQ(v->frame(), (cg::Rect{10, 8, 120, 10}));
}

TEST(Layout, RemovingAViewDropsTheConstraintsThatNameIt) {
    auto view = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create();
    view->addSubview(a);
    a->addSubview(b);
    view->addConstraints(vfl("H:|[a]|", {{"a", a}}));
    // b is a's subview, so this relation spans b and view and is installed on view.
    view->addConstraint(LayoutConstraint::create(b, LayoutAttribute::Width, LayoutRelation::Equal,
                                                 view, LayoutAttribute::Width, 0.5, 0));
    EXPECT_EQ(view->constraints().size(), 3u);
    auto kept = view->constraints()[0];
    // Removing a also takes b out of view's tree. Every one of the three constraints names a or b,
    // so the list empties and the kept one reports inactive.
    a->removeFromSuperview();
    EXPECT_TRUE(view->constraints().empty());
    EXPECT_FALSE(kept->isActive());
}

TEST(Layout, ActivationInstallsOnTheNearestCommonAncestor) {
    auto root = View::create({0, 0, 100, 100});
    auto left = View::create(), right = View::create(), deep = View::create();
    root->addSubview(left);
    root->addSubview(right);
    right->addSubview(deep);
    // deep.left = left.right + 8. deep is under right and left is under root, so root is the
    // nearest view holding both.
    auto c = LayoutConstraint::create(deep, LayoutAttribute::Left, LayoutRelation::Equal, left,
                                      LayoutAttribute::Right, 1, 8);
    c->setActive(true);
    EXPECT_EQ(c->owner(), root);
    // A one-view size constraint activates on the view's superview, right, rather than on deep
    // itself.
    auto size = LayoutConstraint::create(deep, LayoutAttribute::Height, 5);
    size->setActive(true);
    EXPECT_EQ(size->owner(), right);
    // Deactivating removes it from root's list; the size constraint stays on right.
    c->setActive(false);
    EXPECT_FALSE(c->isActive());
    EXPECT_EQ(root->constraints().size(), 0u);
}

TEST(Layout, DeeperViewsArePlacedThroughTheirSuperviewsCoordinates) {
    auto root = View::create({0, 0, 200, 200});
    auto middle = View::create({50, 50, 100, 100});
    auto leaf = View::create({0, 0, 10, 10});
    root->addSubview(middle);
    middle->addSubview(leaf);
    // The value 60 is in root's coordinates, but leaf's frame is in middle's. With middle at x 50,
    // that gives 60 - 50 = 10.
    root->addConstraint(LayoutConstraint::create(leaf, LayoutAttribute::Left, LayoutRelation::Equal,
                                                 root, LayoutAttribute::Left, 1, 60));
    root->layoutIfNeeded();
    EXPECT_EQ(leaf->frame().origin.x, 10);  // 60 in the root is 10 in the middle view
}

TEST(Layout, AWindowLaysOutByItselfAtTheNextTurnOfTheRunLoop) {
    // No layoutIfNeeded is called here; the window schedules its own pass.
    auto window = Window::create({0, 0, 320, 480});
    auto v = View::create();
    window->addSubview(v);
    window->addConstraints(vfl("H:|-10-[v]-10-|", {{"v", v}}));
    window->addConstraints(vfl("V:|-20-[v]-20-|", {{"v", v}}));
    EXPECT_EQ(v->frame(), (cg::Rect{}));
    // One turn with no wait is enough. Width = 320 - 20 = 300 and height = 480 - 40 = 440.
    dispatch::RunLoop::main().runFor(0);
    EXPECT_EQ(v->frame(), (cg::Rect{10, 20, 300, 440}));
}

TEST(Layout, LayoutSubviewsRunsOnlyWhenNeededAndAfterTheConstraints) {
    // Counts passes and records the child's frame right after the base layoutSubviews call. The
    // recorded width of 90 = 100 - 10 shows that constraints are applied by then.
    struct Counting : View {
        int passes = 0;
        cg::Rect childFrameSeen;
        void layoutSubviews() override {
            View::layoutSubviews();
            ++passes;
            if (!subviews().empty()) {
                childFrameSeen = subviews()[0]->frame();
            }
        }
    };
    auto v = View::make<Counting>(cg::Rect{0, 0, 100, 100});
    auto child = View::create();
    v->addSubview(child);
    v->addConstraints(vfl("H:|-5-[c]-5-|", {{"c", child}}));
    v->layoutIfNeeded();
    // Nothing is pending after the first pass, so the second call adds no pass.
    v->layoutIfNeeded();
    EXPECT_EQ(v->passes, 1);
    EXPECT_EQ(v->childFrameSeen.size.width, 90);
    v->setNeedsLayout();
    child->layoutIfNeeded();  // a pending ancestor is laid out first
    EXPECT_EQ(v->passes, 2);
    // A new size marks layout by itself. The child becomes 50 - 10 = 40 wide.
    v->setFrame({0, 0, 50, 50});  // a new size asks for layout
    v->layoutIfNeeded();
    EXPECT_EQ(v->passes, 3);
    EXPECT_EQ(child->frame().size.width, 40);
}

TEST(VisualFormat, ReadsTheSpacingsAndSizesTheSystemWrites) {
    auto parent = View::create({0, 0, 300, 100});
    auto label = View::create(), icon = View::create();
    parent->addSubview(label);
    parent->addSubview(icon);
    Views names{{"navigationBarTitleLabel", label}, {"arrowDownIcon", icon}};
    // The checks fix the order: the icon's width comes first, then the spacing. The spacing is
    // written as icon.leading = label.trailing + 8.
    auto list =
        vfl("H:[navigationBarTitleLabel]-paddingNavigationBarTitleLabelArrowIcon-[arrowDownIcon(=="
            "widthArrowIcon)]",
            names, {{"paddingNavigationBarTitleLabelArrowIcon", 8}, {"widthArrowIcon", 17}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->firstItem(), icon);
    EXPECT_EQ(list[0]->firstAttribute(), LayoutAttribute::Width);
    EXPECT_EQ(list[0]->constant(), 17);
    EXPECT_EQ(list[1]->firstItem(), icon);
    EXPECT_EQ(list[1]->firstAttribute(), LayoutAttribute::Leading);
    EXPECT_EQ(list[1]->secondItem(), label);
    EXPECT_EQ(list[1]->secondAttribute(), LayoutAttribute::Trailing);
    EXPECT_EQ(list[1]->constant(), 8);

    // A metric name in parentheses serves as the spacing. The closing "|" yields superview.bottom
    // = label.bottom, with the superview as first item.
    auto padded = vfl("V:|-(topPadding)-[navigationBarTitleLabel]|", names, {{"topPadding", 3}});
    ASSERT_EQ(padded.size(), 2u);
    EXPECT_EQ(padded[0]->firstAttribute(), LayoutAttribute::Top);
    EXPECT_EQ(padded[0]->constant(), 3);
    EXPECT_EQ(padded[1]->firstItem(), parent);  // superview.bottom = label.bottom
    EXPECT_EQ(padded[1]->firstAttribute(), LayoutAttribute::Bottom);

    // Bare dashes take the standard spacings: 20 to the superview edge and 8 between siblings.
    auto standard = vfl("|-[navigationBarTitleLabel]-[arrowDownIcon]", names);
    ASSERT_EQ(standard.size(), 2u);
    EXPECT_EQ(standard[0]->constant(), 20);
    EXPECT_EQ(standard[1]->constant(), 8);
    // A view name inside the size predicate ties the icon's width to the label's, so the label is
    // the second item.
    auto sameWidth = vfl("[arrowDownIcon(==navigationBarTitleLabel)]", names);
    ASSERT_EQ(sameWidth.size(), 1u);
    EXPECT_EQ(sameWidth[0]->secondItem(), label);
}

TEST(VisualFormat, RejectsWhatItCannotReadWithANamedException) {
    auto parent = View::create();
    auto v = View::create();
    auto orphan = View::create();
    parent->addSubview(v);
    Views names{{"v", v}, {"orphan", orphan}};
    // Covers an unknown view, a missing metric, an unclosed bracket, trailing text, an empty body,
    // a format ending on a spacing, and a superview edge for a view with no superview. ADD_FAILURE
    // runs only if vfl returns without throwing.
    for (const char* bad : {"H:[w]", "H:[v(==missingMetric)]", "H:[v", "V:|[v]|x", "H:", "H:|-8-",
                            "H:|[orphan]", "H:[v]-5"}) {
        try {
            vfl(bad, names);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(e.name(), "InvalidVisualFormatException") << bad;
        }
    }
}
