#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/ui/View.h"

namespace ui {

class NavigationController;
class NavigationItem;

// Owns one view, built on first use (loadView, then viewDidLoad), with a title and a
// navigation item for the bar of a navigation controller, and presents other
// controllers modally: the presented controller's view covers the presenter's window
// (sliding up from the bottom when animated) until it is dismissed. The thin form of the
// platform's view controllers that the selection popup needs.
//
// Two-phase set-up: make<T>() constructs, then runs the virtual `initialise()` chain.
class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    static constexpr double kPresentationDuration = 0.3;

    template <class T = ViewController, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto controller = std::make_shared<T>();
        controller->initialise(std::forward<Args>(args)...);
        return controller;
    }
    static std::shared_ptr<ViewController> create() { return make<ViewController>(); }

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    virtual void initialise() {}

    // The view, loaded on first use.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    // Builds the view; the base makes a plain view of the main screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}

    const std::string& title() const { return title_; }
    // Also the title of the navigation item.
    virtual void setTitle(std::string title);
    const std::shared_ptr<NavigationItem>& navigationItem();
    // The navigation controller whose stack holds this controller, if any.
    std::shared_ptr<NavigationController> navigationController() const {
        return navigationController_.lock();
    }
    // Whether the view reaches under the bars (kept for callers; the bars never overlap
    // the content here).
    bool extendsLayoutUnderBars() const { return extendsUnderBars_; }
    void setExtendsLayoutUnderBars(bool on) { extendsUnderBars_ = on; }

    // Shows `controller` over this controller's window (the first window when this
    // controller's view is in none). Ignored while this controller already presents
    // one. `completion` runs from the run loop once it is shown.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing, itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

  private:
    friend class NavigationController;

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::weak_ptr<NavigationController> navigationController_;
    bool extendsUnderBars_ = true;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
