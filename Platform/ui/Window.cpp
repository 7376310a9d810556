/*
 * Keeps a process-wide list of windows, passes each window's touches to its router, and runs the
 * window's update pass. scheduleLayoutPass posts at most one zero-delay timer on the main run
 * loop. When it fires, it clears the timer id and calls updateNow, which lays the tree out and
 * then displays each view depth-first.
 */
#include "Platform/ui/Window.h"

#include <algorithm>
#include <mutex>

#include "Platform/ui/Screen.h"
#include "Platform/ui/ViewController.h"

namespace ui {

namespace {

std::vector<std::weak_ptr<Window>>& windowList() {
    // Allocated and never freed, so the list stays valid during static destruction; weak entries
    // never keep a window alive.
    static auto* list = new std::vector<std::weak_ptr<Window>>();
    return *list;
}

}  // namespace

std::shared_ptr<Window> Window::create(const cg::Rect& frame) {
    return make<Window>(frame);
}

std::shared_ptr<Window> Window::create() {
    return create(Screen::main().bounds());
}

Window::Window() : router_(std::make_unique<TouchRouter>(*this)) {}

Window::~Window() {
    if (layoutTimer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(layoutTimer_);
    }
}

void Window::initialise(const cg::Rect& frame) {
    View::initialise(frame);
    // shared_from_this needs the window to be owned by a shared_ptr already.
    window_ = std::static_pointer_cast<Window>(shared_from_this());
    auto& list = windowList();
    // Expired entries are pruned on each registration, so dead windows don't pile up.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    list.push_back(window_);
}

std::vector<std::shared_ptr<Window>> Window::windows() {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& weak : windowList()) {
        if (auto w = weak.lock()) {
            out.push_back(w);
        }
    }
    return out;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Re-setting the same controller keeps its view and only moves it to index 0.
    if (rootViewController_ && rootViewController_->isViewLoaded() &&
        rootViewController_ != controller) {
        rootViewController_->view()->removeFromSuperview();
    }
    rootViewController_ = std::move(controller);
    if (rootViewController_) {
        auto view = rootViewController_->view();
        view->setFrame(bounds());
        insertSubview(view, 0);
    }
}

void Window::sendTouches(const std::vector<TouchChange>& changes) {
    router_->sendTouches(changes);
}

void Window::touchDown(std::int64_t identifier, cg::Point location) {
    sendTouches({{identifier, TouchPhase::Began, location}});
}

void Window::touchMove(std::int64_t identifier, cg::Point location) {
    sendTouches({{identifier, TouchPhase::Moved, location}});
}

void Window::touchUp(std::int64_t identifier, cg::Point location) {
    sendTouches({{identifier, TouchPhase::Ended, location}});
}

void Window::touchCancel(std::int64_t identifier) {
    // A cancel reuses the touch's last window location; an unknown identifier sends nothing.
    for (const auto& t : activeTouches()) {
        if (t->identifier() == identifier) {
            sendTouches({{identifier, TouchPhase::Cancelled, t->locationInWindow()}});
            return;
        }
    }
}

void Window::scheduleLayoutPass() {
    auto& loop = dispatch::RunLoop::main();
    // A run loop that was reset has dropped the timer: schedule anew.
    if (layoutTimer_ != 0 && loop.isTimerScheduled(layoutTimer_)) {
        return;
    }
    // Empty while no shared_ptr owns the window, and then no pass is scheduled.
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired()) {
        return;
    }
    // `this` is used only after `weak` locks, so a destroyed window is skipped.
    layoutTimer_ = loop.scheduleTimer(0, 0, [this, weak] {
        if (auto self = weak.lock()) {
            layoutTimer_ = 0;
            updateNow();
        }
    });
}

namespace {

void displayTree(View& view) {
    view.displayIfNeeded();
    // The loop walks a copy of the subviews, so a draw that changes them leaves it valid.
    auto children = view.subviews();
    for (const auto& sub : children) {
        displayTree(*sub);
    }
}

}  // namespace

void Window::updateNow() {
    auto keep = shared_from_this();
    layoutIfNeeded();
    displayTree(*this);
}

}  // namespace ui
