/*
 * Keeps a stack of view controllers and shows the top one under the bar. Every push and pop builds
 * a new list and passes it to setViewControllers, which relinks each controller's back pointer and
 * then calls showTop. showTop always points the bar at the top controller's navigation item, but
 * it only swaps the content view once this controller's view is loaded. loadView builds the
 * container and calls showTop to catch up. The container puts the bar along the top at kHeight and
 * gives the content the rest.
 */
#include "Platform/ui/NavigationController.h"

#include "Platform/ui/NavigationItem.h"
#include "Platform/ui/Screen.h"

namespace ui {

namespace {

// The navigation controller's view: the bar along the top, the content below it.
class NavigationContainerView : public View {
  public:
    // Weak, so the container adds no hold of its own; the controller's bar_ and shownContent_ keep
    // these views.
    std::weak_ptr<View> bar;
    std::weak_ptr<View> content;

    void layoutSubviews() override {
        View::layoutSubviews();
        cg::Rect b = bounds();
        double barHeight = NavigationBar::kHeight;
        if (auto v = bar.lock()) {
            v->setFrame({b.minX(), b.minY(), b.width(), barHeight});
        }
        if (auto v = content.lock()) {
            // The height is clamped at zero. For example, bounds 320 by 30 give the content a
            // frame at y 44 with height max(0, 30 - 44) = 0.
            v->setFrame(
                {b.minX(), b.minY() + barHeight, b.width(), std::max(0.0, b.height() - barHeight)});
        }
    }
};

}  // namespace

void NavigationController::initialise(const std::shared_ptr<ViewController>& root) {
    ViewController::initialise();
    if (root) {
        setViewControllers({root});
    }
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    // Made on first use, so that setViewControllers, called from initialise before any view is
    // loaded, can already set the bar's top item.
    if (!bar_) {
        bar_ = NavigationBar::create();
    }
    return bar_;
}

void NavigationController::loadView() {
    auto container = View::make<NavigationContainerView>(Screen::main().bounds());
    container->bar = navigationBar();
    container->addSubview(navigationBar());
    setView(container);
    showTop();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return controllers_.empty() ? nullptr : controllers_.back();
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers) {
    // Clears the old back pointers first, so controllers that drop off the stack no longer point
    // here. Those that stay get the pointer set again below.
    for (const auto& c : controllers_) {
        c->navigationController_.reset();
    }
    controllers_.clear();
    for (auto& c : controllers) {
        // Null entries and this controller itself are dropped, so {a, null, b} becomes {a, b}.
        // Duplicates are kept.
        if (c && c.get() != this) {
            // shared_from_this needs this controller to be held by a shared_ptr already, including
            // when initialise(root) runs.
            c->navigationController_ =
                std::static_pointer_cast<NavigationController>(shared_from_this());
            controllers_.push_back(std::move(c));
        }
    }
    showTop();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool) {
    if (!controller || controller.get() == this) {
        return;
    }
    auto list = controllers_;
    list.push_back(controller);
    setViewControllers(std::move(list));
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool) {
    // The root cannot be popped: with zero or one controller the stack is left as it is.
    if (controllers_.size() < 2) {
        return nullptr;
    }
    auto popped = controllers_.back();
    auto list = controllers_;
    list.pop_back();
    setViewControllers(std::move(list));
    return popped;
}

void NavigationController::showTop() {
    auto top = topViewController();
    navigationBar()->setTopItem(top ? top->navigationItem() : nullptr);
    if (!isViewLoaded()) {
        return;  // shown when the view loads
    }
    auto content = top ? top->view() : nullptr;
    // The old view is removed only when the top view changes, so showing the same top again leaves
    // it where it is.
    if (shownContent_ && shownContent_ != content) {
        shownContent_->removeFromSuperview();
    }
    shownContent_ = content;
    // A subclass may build a view of its own: the content then goes on top of it.
    auto container = std::dynamic_pointer_cast<NavigationContainerView>(view());
    if (container) {
        container->content = content;
    }
    if (content) {
        // Below the bar, so the bar draws over the content.
        view()->insertSubviewBelow(content, navigationBar());
    }
    view()->setNeedsLayout();
}

}  // namespace ui
