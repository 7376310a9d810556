/*
 * Tests the view tree: the order of subviews and of their layers, ownership, the superview and
 * window hooks, tint inheritance, geometry, point conversion and hit testing. A recording view
 * logs each move hook with whether it has a window or superview at that moment, so the tests can
 * compare the whole sequence of calls. Two helpers flatten a view's subviews or its layer's
 * sublayers into raw pointers, so an order can be checked with one comparison. Views are built
 * directly or under a 320 by 480 window, and each test builds its own tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/ui/Layer.h"
#include "Platform/ui/View.h"
#include "Platform/ui/Window.h"

using namespace ui;

namespace {

// Records the move hooks of a view, with the window it is in at each call.
class RecordingView : public View {
  public:
    // Points at a log owned by the test; it is not owned here and must outlive the view.
    std::vector<std::string>* log = nullptr;
    std::string name;

    // Builds a 10 by 10 recording view that prefixes each entry with `name`.
    static std::shared_ptr<RecordingView> named(std::string name, std::vector<std::string>& log) {
        auto v = make<RecordingView>(cg::Rect{0, 0, 10, 10});
        v->name = std::move(name);
        v->log = &log;
        return v;
    }
    // Logs "window" or "none" from the argument, which is the window the view is about to join.
    void willMoveToWindow(const std::shared_ptr<Window>& w) override {
        log->push_back(name + ".willMoveToWindow(" + (w ? "window" : "none") + ")");
    }
    void didMoveToWindow() override {
        // Reads the view's own window after the move, so detaching logs "none".
        log->push_back(name + ".didMoveToWindow(" + (window() ? "window" : "none") + ")");
    }
    void willMoveToSuperview(const std::shared_ptr<View>& s) override {
        log->push_back(name + ".willMoveToSuperview(" + (s ? "view" : "none") + ")");
    }
    void didMoveToSuperview() override { log->push_back(name + ".didMoveToSuperview"); }
};

// Raw pointers of the subviews in their stored order, back to front as the ordering tests below
// use them.
std::vector<View*> order(const View& v) {
    std::vector<View*> out;
    for (const auto& s : v.subviews()) {
        out.push_back(s.get());
    }
    return out;
}

// Raw pointers of the layer's sublayers in order, which also shows hand-added sublayers that have
// no view.
std::vector<Layer*> layerOrder(const View& v) {
    std::vector<Layer*> out;
    for (const auto& l : v.layer()->sublayers()) {
        out.push_back(l.get());
    }
    return out;
}

}  // namespace

TEST(ViewHierarchy, SubviewsKeepTheirOrderThroughAddInsertBringSendAndRemove) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 1);
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), c.get(), b.get()}));
    // Index 99 is past the end of three subviews, so d goes on top instead of failing.
    root->insertSubview(d, 99);  // past the end: on top
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), c.get(), b.get(), d.get()}));
    root->bringSubviewToFront(a);
    EXPECT_EQ(order(*root), (std::vector<View*>{c.get(), b.get(), d.get(), a.get()}));
    root->sendSubviewToBack(d);
    EXPECT_EQ(order(*root), (std::vector<View*>{d.get(), c.get(), b.get(), a.get()}));
    // d is already a subview, so it moves: from d, c, b, a it is taken out and placed right above
    // b, giving c, b, d, a.
    root->insertSubviewAbove(d, b);  // a move among the siblings
    EXPECT_EQ(order(*root), (std::vector<View*>{c.get(), b.get(), d.get(), a.get()}));
    // From c, b, d, a, view a goes right below c, giving a, c, b, d.
    root->insertSubviewBelow(a, c);
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), c.get(), b.get(), d.get()}));
    root->addSubview(c);  // adding an existing subview brings it to the top
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), b.get(), d.get(), c.get()}));
    b->removeFromSuperview();
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), d.get(), c.get()}));
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(a->superview(), root);
    // The layers follow the subviews.
    EXPECT_EQ(layerOrder(*root),
              (std::vector<Layer*>{a->layer().get(), d->layer().get(), c->layer().get()}));
}

TEST(ViewHierarchy, HandMadeSublayersKeepTheirPlaceAmongSubviewLayers) {
    auto root = View::create({0, 0, 100, 100});
    auto below = View::create(), above = View::create();
    root->addSubview(below);
    auto outline = Layer::create();
    // A sublayer added by hand after `below`'s layer, so it sits between the two subview layers.
    root->layer()->addSublayer(outline);  // drawn above `below`
    root->addSubview(above);
    EXPECT_EQ(layerOrder(*root),
              (std::vector<Layer*>{below->layer().get(), outline.get(), above->layer().get()}));
    // Only `below`'s layer moves to the top; the hand-added layer keeps its place before
    // `above`'s.
    root->bringSubviewToFront(below);
    EXPECT_EQ(layerOrder(*root),
              (std::vector<Layer*>{outline.get(), above->layer().get(), below->layer().get()}));
    // Taking a view's layer out of its superlayer takes the view out too.
    above->layer()->removeFromSuperlayer();
    EXPECT_EQ(above->superview(), nullptr);
    EXPECT_EQ(order(*root), (std::vector<View*>{below.get()}));
}

TEST(ViewHierarchy, MovingAViewElsewhereAndCyclesAreHandled) {
    auto first = View::create(), second = View::create(), child = View::create();
    first->addSubview(child);
    // Adding to `second` takes child out of `first`, so a view has at most one superview.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second);
    // A view cannot become a subview of itself or of its own subview.
    child->addSubview(second);
    child->addSubview(child);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
    EXPECT_TRUE(child->isDescendantOfView(*second));
    EXPECT_FALSE(second->isDescendantOfView(*child));
}

TEST(ViewHierarchy, SubviewsLiveWithTheirSuperviewAndLinksUpAreWeak) {
    std::weak_ptr<View> weakChild;
    std::weak_ptr<View> weakRoot;
    {
        auto root = View::create();
        auto child = View::create();
        root->addSubview(child);
        weakChild = child;
        weakRoot = root;
        // Dropping the test's own handle leaves the superview's reference as the only owner.
        child.reset();
        EXPECT_FALSE(weakChild.expired());  // the superview owns it
    }
    // Both die when root goes out of scope; if the child's link up were strong, the two would keep
    // each other alive.
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_TRUE(weakChild.expired());
}

TEST(ViewHierarchy, WindowHooksRunOnAttachAndDetachForTheWholeSubtree) {
    std::vector<std::string> log;
    auto window = Window::create({0, 0, 320, 480});
    auto parent = RecordingView::named("parent", log);
    auto child = RecordingView::named("child", log);
    // Neither view is in a window yet, so only the superview hooks run.
    parent->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveToSuperview(view)",
                                             "child.didMoveToSuperview"}));
    log.clear();

    window->addSubview(parent);
    // Order on attach: the superview will-hook, then will-window hooks for the whole subtree from
    // the top down, then did-window hooks in the same order, and the superview did-hook last.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "parent.willMoveToSuperview(view)", "parent.willMoveToWindow(window)",
                       "child.willMoveToWindow(window)", "parent.didMoveToWindow(window)",
                       "child.didMoveToWindow(window)", "parent.didMoveToSuperview"}));
    EXPECT_EQ(child->window(), window);
    // A window reports itself as its own window.
    EXPECT_EQ(window->window(), window);
    log.clear();

    // A move inside the same window does not touch the window hooks.
    auto other = View::create();
    window->addSubview(other);
    // `other` is already in the window, so moving `parent` under it keeps the same window and
    // skips the window hooks.
    other->addSubview(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.willMoveToSuperview(view)",
                                             "parent.didMoveToSuperview"}));
    log.clear();

    parent->removeFromSuperview();
    // Detaching runs the same order as attaching, with "none" everywhere.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "parent.willMoveToSuperview(none)", "parent.willMoveToWindow(none)",
                       "child.willMoveToWindow(none)", "parent.didMoveToWindow(none)",
                       "child.didMoveToWindow(none)", "parent.didMoveToSuperview"}));
    EXPECT_EQ(child->window(), nullptr);
}

TEST(ViewHierarchy, TintColourIsInheritedUntilAViewSetsItsOwn) {
    struct TintView : View {
        int changes = 0;
        // Counts each notice that the colour the view shows has changed.
        void tintColorDidChange() override { ++changes; }
    };
    auto root = View::create();
    auto child = View::make<TintView>(cg::Rect{});
    root->addSubview(child);
    EXPECT_EQ(child->tintColor(), View::defaultTintColor());
    root->setTintColor(cg::Color::rgba(1, 0, 0));
    EXPECT_EQ(child->tintColor(), cg::Color::rgba(1, 0, 0));
    // Setting the root's colour notifies the child once, because the child shows the inherited
    // colour.
    EXPECT_EQ(child->changes, 1);
    child->setTintColor(cg::Color::rgba(0, 1, 0));
    root->setTintColor(cg::Color::rgba(0, 0, 1));
    EXPECT_EQ(child->tintColor(), cg::Color::rgba(0, 1, 0));
    // Setting its own colour is the second notice; the root's later change neither reaches nor
    // notifies it.
    EXPECT_EQ(child->changes, 2);  // its own colour, not its parent's later one
}

TEST(ViewGeometry, FrameBoundsAndCentreStayConsistent) {
    auto v = View::create({10, 20, 100, 50});
    // Centre of frame {10, 20, 100, 50}: (10 + 50, 20 + 25).
    EXPECT_EQ(v->center(), (cg::Point{60, 45}));
    EXPECT_EQ(v->bounds(), (cg::Rect{0, 0, 100, 50}));
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), (cg::Rect{-50, -25, 100, 50}));
    // New size 20 by 10 around the unchanged centre (0, 0) gives the frame {-10, -5, 20, 10}; the
    // bounds origin (5, 5) does not move the frame.
    v->setBounds({5, 5, 20, 10});  // the centre stays
    EXPECT_EQ(v->frame(), (cg::Rect{-10, -5, 20, 10}));
    // Outside numbers leave the geometry alone.
    v->setFrame({NAN, 0, 1, 1});
    v->setCenter({INFINITY, 0});
    v->setAlpha(NAN);
    EXPECT_EQ(v->frame(), (cg::Rect{-10, -5, 20, 10}));
    // Alpha was 1 before the NaN and the 3, and it reads 1 after both.
    EXPECT_EQ(v->alpha(), 1.0);
    v->setAlpha(3);
    EXPECT_EQ(v->alpha(), 1.0);
    // A transform scales the frame around the centre; the bounds keep their size.
    v->setTransform(cg::AffineTransform::makeScale(2, 2));
    // Scale 2 around centre (0, 0): the 20 by 10 frame becomes 40 by 20.
    EXPECT_EQ(v->frame(), (cg::Rect{-20, -10, 40, 20}));
    EXPECT_EQ(v->bounds().size, (cg::Size{20, 10}));
}

TEST(ViewGeometry, PointsConvertBetweenViewsThroughOffsetsBoundsOriginsAndTransforms) {
    auto window = Window::create({0, 0, 320, 480});
    auto a = View::create({10, 20, 200, 200});
    auto b = View::create({5, 5, 50, 50});
    auto scroller = View::create({100, 100, 100, 100});
    auto content = View::create({0, 0, 400, 400});
    window->addSubview(a);
    a->addSubview(b);
    window->addSubview(scroller);
    scroller->addSubview(content);
    // Bounds origin (30, 40) makes the scroller show its subviews shifted up and left by that
    // amount.
    scroller->setBounds({30, 40, 100, 100});  // scrolled by (30, 40)

    // nullptr means window coordinates here: (1, 2) in b plus b's origin (5, 5) plus a's origin
    // (10, 20) gives (16, 27).
    EXPECT_EQ(b->convertPointToView({1, 2}, nullptr), (cg::Point{16, 27}));
    EXPECT_EQ(b->convertPointFromView({16, 27}, nullptr), (cg::Point{1, 2}));
    // b's origin is (15, 25) in the window; in the scroller that is 15 - 100 + 30 and 25 - 100 +
    // 40, and content sits at the scroller's origin.
    EXPECT_EQ(b->convertPointToView({0, 0}, content.get()), (cg::Point{-55, -35}));
    EXPECT_EQ(content->convertPointToView({30, 40}, window.get()), (cg::Point{100, 100}));
    // a's origin seen from b, which sits at (5, 5) in a.
    EXPECT_EQ(a->convertRectToView({0, 0, 10, 10}, b.get()), (cg::Rect{-5, -5, 10, 10}));

    content->setTransform(cg::AffineTransform::makeScale(0.5, 0.5));
    content->setCenter({100, 100});  // content now covers (0,0)-(200,200) of the scroller
    // Content point (100, 100) is 100 left and up of the content's middle (200, 200); halved that
    // is 50, so it sits at (50, 50) in the scroller, and then the bounds origin and the scroller's
    // frame origin apply.
    cg::Point p = content->convertPointToView({100, 100}, nullptr);
    EXPECT_DOUBLE_EQ(p.x, 100 - 30 + 50);
    EXPECT_DOUBLE_EQ(p.y, 100 - 40 + 50);
    cg::Point back = content->convertPointFromView(p, nullptr);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 100, 1e-9);
}

TEST(ViewHitTesting, FrontmostVisibleInteractiveViewWins) {
    // back covers 0 to 100, front 50 to 150 and is in front, and inner covers 60 to 80 in window
    // coordinates.
    auto window = Window::create({0, 0, 320, 480});
    auto back = View::create({0, 0, 100, 100});
    auto front = View::create({50, 50, 100, 100});
    auto inner = View::create({10, 10, 20, 20});
    window->addSubview(back);
    window->addSubview(front);
    front->addSubview(inner);

    EXPECT_EQ(window->hitTest({55, 55}, nullptr), front);
    EXPECT_EQ(window->hitTest({65, 65}, nullptr), inner);
    EXPECT_EQ(window->hitTest({20, 20}, nullptr), back);
    EXPECT_EQ(window->hitTest({300, 400}, nullptr), window);
    // A point outside the window finds nothing, not even the window.
    EXPECT_EQ(window->hitTest({-1, 0}, nullptr), nullptr);

    front->setHidden(true);
    EXPECT_EQ(window->hitTest({65, 65}, nullptr), back);
    front->setHidden(false);
    // Views this transparent are passed over as if hidden.
    front->setAlpha(0.005);
    EXPECT_EQ(window->hitTest({65, 65}, nullptr), back);
    front->setAlpha(1);
    inner->setUserInteractionEnabled(false);
    // A view with interaction off is passed over and its superview takes the touch.
    EXPECT_EQ(window->hitTest({65, 65}, nullptr), front);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({65, 65}, nullptr), back);
}

TEST(ViewHitTesting, PointInsideOverridesWidenOrNarrowTheTarget) {
    // A round button that takes touches only inside its circle, and a view whose
    // subview reaches outside it, reachable only if the parent says the point is inside.
    struct Round : View {
        bool pointInside(cg::Point p, const Event*) const override {
            cg::Rect b = bounds();
            // Inside when the distance to the bounds' middle is at most half the width; the corner
            // (3, 3) is about 66 away from (50, 50), more than 50.
            return std::hypot(p.x - b.midX(), p.y - b.midY()) <= b.width() / 2;
        }
    };
    struct Generous : View {
        bool pointInside(cg::Point, const Event*) const override { return true; }
    };
    auto window = Window::create({0, 0, 320, 480});
    auto round = View::make<Round>(cg::Rect{0, 0, 100, 100});
    window->addSubview(round);
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), round);
    EXPECT_EQ(window->hitTest({3, 3}, nullptr), window);  // a corner of the square

    auto parent = View::create({200, 200, 20, 20});
    auto overhang = View::create({30, 30, 20, 20});
    window->addSubview(parent);
    parent->addSubview(overhang);
    // (235, 235) lies on the overhang, but the parent's bounds end at 220, so its subviews are
    // never searched.
    EXPECT_EQ(window->hitTest({235, 235}, nullptr), window);  // outside the parent: not found
    auto generous = View::make<Generous>(cg::Rect{200, 300, 20, 20});
    auto reach = View::create({30, 30, 20, 20});
    window->addSubview(generous);
    generous->addSubview(reach);
    // Generous says every point is inside, so its subview outside its frame is searched and found.
    EXPECT_EQ(window->hitTest({235, 335}, nullptr), reach);
}
