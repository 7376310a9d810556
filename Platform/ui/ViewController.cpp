/*
 * Loads the controller's view lazily and runs modal presentation. view() calls loadView and then
 * viewDidLoad once, and falls back to a screen-sized plain view if loadView set none. The
 * navigation item is also made on first use and follows the title. Presenting links the two
 * controllers (strong through presented_, weak back through presenting_) and slides the presented
 * view up into the window's bounds; dismissing unlinks them first, slides the view down by its
 * height and removes it in the completion.
 */
#include "Platform/ui/ViewController.h"

#include "Platform/ui/NavigationItem.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() = default;

const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        loadView();
        // The fallback covers a loadView override that builds nothing, so viewDidLoad always finds
        // a view and can call view() without loading again.
        if (!view_) {
            view_ = View::create(Screen::main().bounds());
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    view_ = std::move(view);
}

void ViewController::loadView() {
    view_ = View::create(Screen::main().bounds());
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem()->setTitle(title_);
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller,
                                           bool animated, std::function<void()> completion) {
    // Refuses a null controller, presenting itself, and a second presentation while one is still
    // shown.
    if (!controller || presented_ || controller.get() == this) {
        return;
    }
    // isViewLoaded keeps presenting from forcing this controller's own view to load.
    std::shared_ptr<Window> window = isViewLoaded() ? view_->window() : nullptr;
    if (!window) {
        auto windows = Window::windows();
        if (windows.empty()) {
            return;
        }
        window = windows.front();
    }
    presented_ = controller;
    controller->presenting_ = weak_from_this();
    auto view = controller->view();
    cg::Rect full = window->bounds();
    window->addSubview(view);
    if (animated) {
        // Puts the view one window height below the window at once, so the animation starts from
        // there.
        View::performWithoutAnimation([&] { view->setFrame(full.offsetBy(0, full.height())); });
    }
    View::animate(
        animated ? kPresentationDuration : 0, [&] { view->setFrame(full); },
        [completion = std::move(completion)](bool) {
            if (completion) {
                completion();
            }
        });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // A controller that presents nothing dismisses itself through its presenter.
    auto presenter = presented_ ? shared_from_this() : presenting_.lock();
    if (!presenter || !presenter->presented_) {
        return;
    }
    auto dismissed = presenter->presented_;
    // The links are cleared before the animation, so a repeated dismiss finds nothing and the
    // presenter can present again at once; the completion captures `dismissed`, which keeps it
    // alive until its view is removed.
    presenter->presented_.reset();
    dismissed->presenting_.reset();
    auto view = dismissed->view();
    cg::Rect gone = view->frame().offsetBy(0, view->bounds().height());
    View::animate(
        animated ? kPresentationDuration : 0, [&] { view->setFrame(gone); },
        [dismissed, completion = std::move(completion)](bool) {
            dismissed->view()->removeFromSuperview();
            if (completion) {
                completion();
            }
        });
}

}  // namespace ui
