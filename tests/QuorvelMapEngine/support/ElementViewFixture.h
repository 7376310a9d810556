#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

// An engine view of 200 x 150 points in a window, with its first camera at kTarget,
// public zoom 19, north up, looking straight down; for tests of the map elements.
class ElementViewFixture : public testing::Test {
  public:
    static constexpr double kWidth = 200;
    static constexpr double kHeight = 150;
    static constexpr cl::LocationCoordinate2D kTarget{48.137154, 11.576124};

  protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, kWidth, kHeight});
        view = QuorvelMapEngineSceneView::create({0, 0, kWidth, kHeight});
        window->addSubview(view);
        moveCamera(0, 0, 19);
    }

    void moveCamera(double rotation, double tilt, float zoom,
                    cl::LocationCoordinate2D target = kTarget) {
        view->setCamera(QuorvelMapEngineCamera::create(target, rotation, tilt, zoom), false);
        runFor(0.05);
    }

    static void runFor(double seconds) { dispatch::RunLoop::main().runFor(seconds); }

    const std::shared_ptr<CameraProjection>& projection() const { return view->cameraProjection(); }

    // Internal zoom, rotation and viewing angle of the camera, as the scene walk gets them.
    float internalZoom() const { return projection()->internalMapZoom(); }

    bool hasRenderer() const { return view->sceneView()->host()->renderer() != nullptr; }

    // Draws the current state; null without OpenGL ES.
    gfx::ImagePtr snapshot() const { return view->sceneView()->host()->snapshot(); }

    // The pixel of `frame` at a view point.
    static gfx::Rgba8 pixelAt(const gfx::ImagePtr& frame, cg::Point p) {
        return frame->pixelAt(static_cast<int>(std::floor(p.x * frame->scale())),
                              static_cast<int>(std::floor(p.y * frame->scale())));
    }

    ZoomLimitsGuard limits;
    ui::WindowPtr window;
    QuorvelMapEngineSceneViewPtr view;
};
