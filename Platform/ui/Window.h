#pragma once

#include <memory>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/TouchRouter.h"
#include "Platform/ui/View.h"

namespace ui {

class ViewController;

// The root of a view tree that is shown. Views inside a window know it (`window()`),
// hear didMoveToWindow when they enter or leave it, and are updated automatically: a
// layout or display request anywhere in the tree schedules one update pass of the
// window on the main run loop, which lays the tree out and then lets the views that
// asked for it draw (View::displayIfNeeded).
//
// Touches enter here. There is no touch screen: a host or a test injects touch events
// (see also TouchInjector), and the window routes them to gesture recognisers and views
// at the run loop's current time.
class Window : public View {
  public:
    static std::shared_ptr<Window> create(const cg::Rect& frame);
    // A window covering the main screen.
    static std::shared_ptr<Window> create();

    Window();
    ~Window() override;

    void initialise(const cg::Rect& frame) override;

    // One touch event: each finger listed changes to its phase and window location;
    // the other fingers that are down stay where they are. A finger is known by its
    // identifier from Began to Ended or Cancelled.
    void sendTouches(const std::vector<TouchChange>& changes);
    void touchDown(std::int64_t identifier, cg::Point location);
    void touchMove(std::int64_t identifier, cg::Point location);
    void touchUp(std::int64_t identifier, cg::Point location);
    void touchCancel(std::int64_t identifier);
    TouchSet activeTouches() const { return router_->activeTouches(); }

    TouchRouter& touchRouter() { return *router_; }

    // Asks for an update pass of the whole window at the next turn of the run loop.
    void scheduleLayoutPass();
    // The update pass: layout, then the pending redraws.
    void updateNow();

    // The windows that exist, oldest first (the platform application's window list).
    static std::vector<std::shared_ptr<Window>> windows();

    // The controller whose view fills the window (held strongly).
    const std::shared_ptr<ViewController>& rootViewController() const {
        return rootViewController_;
    }
    void setRootViewController(std::shared_ptr<ViewController> controller);

  private:
    std::shared_ptr<ViewController> rootViewController_;
    std::unique_ptr<TouchRouter> router_;
    dispatch::RunLoop::TimerId layoutTimer_ = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
