#pragma once

#include <memory>

#include "Platform/scn/SceneViewHost.h"
#include "Platform/ui/View.h"

// The view that shows the engine's scene: a view of the view tree around a scene
// host, which runs the frames (actions, the frame callback, drawing). It draws with
// OpenGL ES while it is in a window, and shows its latest frame when the view tree is
// rendered. Out of a window it still runs frames, actions and hit tests, without GL.
class SceneHostView : public ui::View {
  public:
    static std::shared_ptr<SceneHostView> create(const cg::Rect& frame = {}) {
        return make<SceneHostView>(frame);
    }

    void initialise(const cg::Rect& frame) override;
    void setFrame(const cg::Rect& frame) override;
    void setBounds(const cg::Rect& bounds) override;
    void didMoveToWindow() override;
    void displayLayer(ui::Layer& layer) override;

    const scn::SceneViewHostPtr& host() const { return host_; }
    // Attaches the GL surface now (also out of a window); false without OpenGL ES.
    bool attachRenderer();

  private:
    void updateHostSize();

    scn::SceneViewHostPtr host_;
};
