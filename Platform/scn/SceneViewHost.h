#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Image.h"
#include "Platform/scn/DisplayLink.h"
#include "Platform/scn/FrameSignature.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/SceneRenderer.h"

namespace scn {

// What a scene view does apart from the view tree: it shows a scene from a point of
// view in an area of `size` points, and keeps it going with a display link on the main
// run loop. Each frame it (1) steps the actions of the scene's nodes, (2) calls the
// update callback (the place for a per-frame scene walk), and (3) draws, when a GL
// surface (a SceneRenderer) is attached and the frame would differ from the one drawn
// last (see FrameSignature) or the framebuffer no longer holds that frame (the
// renderer's content identifier moved on: resized, made anew, drawn by another
// caller): a still scene costs no drawing, and the framebuffer always holds what the
// latest frame shows. Without a surface the host still runs frames, actions and hit
// tests, so logic can be tested without a renderer.
class SceneViewHost {
  public:
    using UpdateCallback = std::function<void(double time)>;

    // Starts playing (its display link runs) at once.
    static std::shared_ptr<SceneViewHost> create(cg::Size size = {}, double contentScale = 1.0);
    SceneViewHost(cg::Size size, double contentScale);
    ~SceneViewHost();
    SceneViewHost(const SceneViewHost&) = delete;
    SceneViewHost& operator=(const SceneViewHost&) = delete;

    const ScenePtr& scene() const { return scene_; }
    void setScene(ScenePtr scene);
    // The node whose camera looks at the scene; it may, but need not, be in the scene.
    const NodePtr& pointOfView() const { return pointOfView_; }
    void setPointOfView(NodePtr node) { pointOfView_ = std::move(node); }

    // Size in points; negative or non-finite sizes count as 0.
    cg::Size size() const { return size_; }
    void setSize(cg::Size size);
    // Pixels per point of the drawn frames.
    double contentScale() const { return contentScale_; }
    void setContentScale(double scale);

    const cg::Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const cg::Color& colour);

    void setUpdateCallback(UpdateCallback callback) { update_ = std::move(callback); }

    // --- Frames.
    bool isPlaying() const { return displayLink_->isRunning(); }
    void setPlaying(bool playing);
    double preferredFramesPerSecond() const { return displayLink_->preferredFramesPerSecond(); }
    void setPreferredFramesPerSecond(double framesPerSecond) {
        displayLink_->setPreferredFramesPerSecond(framesPerSecond);
    }
    // One frame at `time` (what the display link calls).
    void renderFrame(double time);
    // Makes the next frame (or snapshot) draw even when nothing changed.
    void setNeedsDisplay() { needsDisplay_ = true; }
    // Frames run, and frames that drew (display-link frames and snapshots).
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t drawnFrameCount() const { return drawnFrameCount_; }

    // --- GL surface.
    // Attaches a renderer of size x contentScale pixels; false (with the reason in
    // `error`) when OpenGL ES is not available.
    bool attachRenderer(std::string* error = nullptr);
    void detachRenderer() { renderer_.reset(); }
    const SceneRendererPtr& renderer() const { return renderer_; }
    // The current state as an image (no action step, no update callback), drawn first
    // when it differs from the frame drawn last; null without a renderer.
    gfx::ImagePtr snapshot();

    // --- Geometry of the view.
    // Every node under the view point (origin top left, y down), nearest first.
    std::vector<HitTestResult> hitTest(cg::Point point) const;
    // Where a world point appears: view point (x, y) and depth 0 (near) to 1 (far) in
    // z; nothing without a camera or for a point behind it.
    std::optional<Eigen::Vector3d> projectPoint(const Eigen::Vector3d& world) const;

  private:
    // Draws when the scene as it stands differs from the frame drawn last, or when a
    // frame was asked for.
    void drawIfChanged();

    ScenePtr scene_;
    NodePtr pointOfView_;
    cg::Size size_;
    double contentScale_ = 1.0;
    cg::Color background_ = cg::Color::white();
    UpdateCallback update_;
    std::unique_ptr<DisplayLink> displayLink_;
    SceneRendererPtr renderer_;
    std::uint64_t frameCount_ = 0;
    std::uint64_t drawnFrameCount_ = 0;
    FrameSignature drawnSignature_;  // of the frame drawn last
    // The renderer's content identifier after that frame: the framebuffer holds it as
    // long as the renderer still answers this.
    std::uint64_t drawnContent_ = 0;
    bool needsDisplay_ = false;
};

using SceneViewHostPtr = std::shared_ptr<SceneViewHost>;

}  // namespace scn
