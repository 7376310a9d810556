#pragma once

#include <memory>
#include <vector>

#include "Platform/ui/NavigationBar.h"
#include "Platform/ui/ViewController.h"

namespace ui {

// A stack of view controllers under a navigation bar: the top controller's view fills
// the area below the bar, and the bar shows the top controller's navigation item. Pushes
// and pops change what shows at once.
class NavigationController : public ViewController {
  public:
    static std::shared_ptr<NavigationController> create(
        const std::shared_ptr<ViewController>& root) {
        return make<NavigationController>(root);
    }

    // Runs the base set-up, then puts `root` (if any) at the bottom of the stack.
    virtual void initialise(const std::shared_ptr<ViewController>& root);
    void initialise() override { initialise(nullptr); }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return controllers_;
    }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    std::shared_ptr<ViewController> topViewController() const;
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The controller taken off; none when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar();

    void loadView() override;

  private:
    void showTop();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> shownContent_;
};

}  // namespace ui
