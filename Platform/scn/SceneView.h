#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/scn/SceneViewHost.h"
#include "Platform/ui/View.h"

namespace scn {

// The scene view of the view tree: a ui::View that shows a scene from a point of view.
// Frames, actions, the update callback and hit tests come from its SceneViewHost,
// which follows the view's size and the main screen's scale. With a GL surface
// attached, the latest drawn frame is put into the view's layer as its contents when
// the view tree is rendered (an externally rendered image, read back only then);
// without one, the view shows its background and still runs its frames.
class SceneView : public ui::View {
  public:
    static std::shared_ptr<SceneView> create(const cg::Rect& frame = {}) {
        return make<SceneView>(frame);
    }
    void initialise(const cg::Rect& frame) override;

    const SceneViewHostPtr& host() const { return host_; }

    const ScenePtr& scene() const { return host_->scene(); }
    void setScene(ScenePtr scene);
    const NodePtr& pointOfView() const { return host_->pointOfView(); }
    void setPointOfView(NodePtr node) { host_->setPointOfView(std::move(node)); }

    bool isPlaying() const { return host_->isPlaying(); }
    void setPlaying(bool playing) { host_->setPlaying(playing); }
    double preferredFramesPerSecond() const { return host_->preferredFramesPerSecond(); }
    void setPreferredFramesPerSecond(double fps) { host_->setPreferredFramesPerSecond(fps); }
    // Called every frame after the actions stepped, before drawing.
    void setUpdateCallback(SceneViewHost::UpdateCallback callback) {
        host_->setUpdateCallback(std::move(callback));
    }

    // Pixels per point of the drawn frames: the main screen's scale at set-up.
    double contentScale() const { return host_->contentScale(); }
    void setContentScale(double scale) { host_->setContentScale(scale); }

    // The GL surface (see SceneViewHost::attachRenderer).
    bool attachRenderer(std::string* error = nullptr);
    void detachRenderer();
    bool hasRenderer() const { return host_->renderer() != nullptr; }

    // The view's background is also the colour the frames are cleared with; no colour
    // clears them to transparent, so what lies behind the view shows through.
    void setBackgroundColor(const std::optional<cg::Color>& colour) override;
    void setBounds(const cg::Rect& bounds) override;

    // Scene nodes under a point of the view (bounds coordinates), nearest first. The
    // view tree's own hit test stays available with its two arguments.
    using ui::View::hitTest;
    std::vector<HitTestResult> hitTest(cg::Point point) const;
    std::optional<Eigen::Vector3d> projectPoint(const Eigen::Vector3d& world) const;
    // The scene drawn now (the view tree around it left out); null without a surface.
    gfx::ImagePtr snapshot() { return host_->snapshot(); }

    void displayLayer(ui::Layer& layer) override;

  private:
    cg::Point sceneOrigin() const;

    SceneViewHostPtr host_;
    // The drawn frame the layer shows, so an unchanged frame is not read back again.
    std::uint64_t shownFrame_ = 0;
};

using SceneViewPtr = std::shared_ptr<SceneView>;

}  // namespace scn
