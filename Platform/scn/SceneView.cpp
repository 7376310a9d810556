#include "Platform/scn/SceneView.h"

#include "Platform/ui/Layer.h"
#include "Platform/ui/Screen.h"

namespace scn {

void SceneView::initialise(const cg::Rect& frame) {
    // The host exists before the base set-up, which sets the frame (and so the size).
    host_ = SceneViewHost::create({}, ui::Screen::main().scale());
    host_->setBackgroundColor(cg::Color::clear());
    ui::View::initialise(frame);
    host_->setSize(bounds().size);
    layer()->setContentsGravity(ui::ContentsGravity::Resize);
}

void SceneView::setScene(ScenePtr scene) {
    host_->setScene(std::move(scene));
    setNeedsDisplay();
}

bool SceneView::attachRenderer(std::string* error) {
    bool attached = host_->attachRenderer(error);
    setNeedsDisplay();
    return attached;
}

void SceneView::detachRenderer() {
    host_->detachRenderer();
    layer()->setContents(nullptr);
    shownFrame_ = 0;
}

void SceneView::setBackgroundColor(const std::optional<cg::Color>& colour) {
    ui::View::setBackgroundColor(colour);
    if (host_) {
        host_->setBackgroundColor(colour.value_or(cg::Color::clear()));
    }
}

void SceneView::setBounds(const cg::Rect& bounds) {
    ui::View::setBounds(bounds);
    if (host_) {
        host_->setSize(this->bounds().size);
    }
}

cg::Point SceneView::sceneOrigin() const {
    return bounds().origin;
}

std::vector<HitTestResult> SceneView::hitTest(cg::Point point) const {
    return host_->hitTest(point - sceneOrigin());
}

std::optional<Eigen::Vector3d> SceneView::projectPoint(const Eigen::Vector3d& world) const {
    auto p = host_->projectPoint(world);
    if (p) {
        p->x() += sceneOrigin().x;
        p->y() += sceneOrigin().y;
    }
    return p;
}

void SceneView::displayLayer(ui::Layer& layer) {
    if (!host_->renderer()) {
        layer.setContents(nullptr);
        return;
    }
    // A snapshot rather than a bare read-back: before the display link's first frame it
    // draws the scene as it stands, and later it draws again should the framebuffer
    // have lost the latest frame (resized through the renderer, drawn by another caller).
    if (host_->drawnFrameCount() == 0 || shownFrame_ != host_->drawnFrameCount() ||
        !layer.contents()) {
        layer.setContents(host_->snapshot());
        shownFrame_ = host_->drawnFrameCount();
    }
}

}  // namespace scn
