/*
 * Wraps a scene host in a view so that it follows the view's size, owns an OpenGL ES renderer only
 * while the view sits in a window, and copies the host's latest drawn frame into the view's layer
 * when that layer is displayed.
 */
#include "QuorvelMapEngine/SceneKit/SceneHostView.h"

#include "Platform/ui/Layer.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"

void SceneHostView::initialise(const cg::Rect& frame) {
    // The host is created first, at the frame's size and the main screen's scale, so that it
    // exists before the base view initialises.
    host_ = scn::SceneViewHost::create(frame.size, ui::Screen::main().scale());
    ui::View::initialise(frame);
}

void SceneHostView::setFrame(const cg::Rect& frame) {
    ui::View::setFrame(frame);
    updateHostSize();
}

void SceneHostView::setBounds(const cg::Rect& bounds) {
    ui::View::setBounds(bounds);
    updateHostSize();
}

void SceneHostView::updateHostSize() {
    // Before `host_` exists a size change is dropped; otherwise the host takes the bounds size,
    // not the frame size.
    if (host_) {
        host_->setSize(bounds().size);
    }
}

void SceneHostView::didMoveToWindow() {
    // Drawing costs only while someone can see it.
    if (window()) {
        host_->setContentScale(ui::Screen::main().scale());
        attachRenderer();
    } else {
        host_->detachRenderer();
    }
}

bool SceneHostView::attachRenderer() {
    return host_->attachRenderer();
}

void SceneHostView::displayLayer(ui::Layer& layer) {
    const auto& renderer = host_->renderer();
    // With no renderer, or before the first drawn frame, the layer keeps whatever contents it had.
    if (!renderer || host_->drawnFrameCount() == 0) {
        return;
    }
    layer.setContents(renderer->readPixels(host_->contentScale()));
}
