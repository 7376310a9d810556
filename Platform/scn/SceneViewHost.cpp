#include "Platform/scn/SceneViewHost.h"

#include <cmath>

#include "Platform/scn/Camera.h"

namespace scn {

namespace {

double sanitisedViewLength(double v) {
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

int pixels(double points, double scale) {
    double p = std::round(points * scale);
    return p > 1e6 ? 1000000 : static_cast<int>(p);
}

}  // namespace

std::shared_ptr<SceneViewHost> SceneViewHost::create(cg::Size size, double contentScale) {
    return std::make_shared<SceneViewHost>(size, contentScale);
}

SceneViewHost::SceneViewHost(cg::Size size, double contentScale)
    : scene_(Scene::create()),
      size_{sanitisedViewLength(size.width), sanitisedViewLength(size.height)},
      contentScale_(std::isfinite(contentScale) && contentScale > 0 ? contentScale : 1.0) {
    // The link calls back through a raw pointer: it is owned by this host and stopped
    // (its timer cancelled) when the host goes, so it never outlives it.
    displayLink_ = std::make_unique<DisplayLink>([this](double time) { renderFrame(time); });
    displayLink_->start();
}

SceneViewHost::~SceneViewHost() {
    displayLink_->stop();
}

void SceneViewHost::setScene(ScenePtr scene) {
    scene_ = scene ? std::move(scene) : Scene::create();
}

void SceneViewHost::setSize(cg::Size size) {
    size_ = {sanitisedViewLength(size.width), sanitisedViewLength(size.height)};
    if (renderer_) {
        renderer_->setPixelSize(pixels(size_.width, contentScale_),
                                pixels(size_.height, contentScale_));
    }
}

void SceneViewHost::setContentScale(double scale) {
    if (std::isfinite(scale) && scale > 0) {
        contentScale_ = scale;
        setSize(size_);
    }
}

void SceneViewHost::setBackgroundColor(const cg::Color& colour) {
    background_ = colour;
    if (renderer_) {
        renderer_->setBackgroundColor(colour);
    }
}

void SceneViewHost::setPlaying(bool playing) {
    if (playing) {
        displayLink_->start();
    } else {
        displayLink_->stop();
    }
}

void SceneViewHost::renderFrame(double time) {
    ++frameCount_;
    // Hold what the frame works on: the callback may replace scene or point of view.
    ScenePtr scene = scene_;
    scene->updateActions(time);
    if (update_) {
        auto update = update_;
        update(time);
    }
    drawIfChanged();
}

void SceneViewHost::drawIfChanged() {
    if (!renderer_) {
        return;
    }
    ScenePtr scene = scene_;
    NodePtr pointOfView = pointOfView_;
    if (renderer_->contentIdentifier() != drawnContent_) {
        // The framebuffer no longer holds our frame, whatever the route: made anew (a
        // new renderer, a resize, also one through renderer()) or drawn over by another
        // caller of the renderer.
        drawnSignature_.reset();
    }
    if (needsDisplay_) {
        // Asked for: drawn without taking the signature, which the next frame takes.
        needsDisplay_ = false;
        drawnSignature_.reset();
    } else if (!drawnSignature_.update(*scene, pointOfView, *renderer_)) {
        return;
    }
    const std::uint64_t before = renderer_->contentIdentifier();
    renderer_->render(*scene, pointOfView);
    drawnContent_ = renderer_->contentIdentifier();
    if (drawnContent_ == before) {
        // Nothing drawn (the context could not be made current): the next frame tries again.
        drawnSignature_.reset();
        return;
    }
    ++drawnFrameCount_;
}

bool SceneViewHost::attachRenderer(std::string* error) {
    if (renderer_) {
        return true;
    }
    // A new renderer's content identifier is new: its first frame is drawn.
    renderer_ = SceneRenderer::create(pixels(size_.width, contentScale_),
                                      pixels(size_.height, contentScale_), error);
    if (renderer_) {
        renderer_->setBackgroundColor(background_);
    }
    return renderer_ != nullptr;
}

gfx::ImagePtr SceneViewHost::snapshot() {
    if (!renderer_) {
        return nullptr;
    }
    drawIfChanged();
    return renderer_->readPixels(contentScale_);
}

std::vector<HitTestResult> SceneViewHost::hitTest(cg::Point point) const {
    if (!pointOfView_ || !pointOfView_->camera() || !std::isfinite(point.x) ||
        !std::isfinite(point.y)) {
        return {};
    }
    const Eigen::Matrix4d cameraWorld = pointOfView_->worldTransform();
    const Eigen::Vector3d local =
        pointOfView_->camera()->rayDirection(point.x, point.y, size_.width, size_.height);
    const Eigen::Vector3d origin = cameraWorld.topRightCorner<3, 1>();
    const Eigen::Vector3d direction = cameraWorld.topLeftCorner<3, 3>() * local;
    return scene_->hitTestWithRay(origin, direction);
}

std::optional<Eigen::Vector3d> SceneViewHost::projectPoint(const Eigen::Vector3d& world) const {
    if (!pointOfView_ || !pointOfView_->camera() || size_.width <= 0 || size_.height <= 0) {
        return std::nullopt;
    }
    const Camera& camera = *pointOfView_->camera();
    Eigen::Matrix4d view;
    bool invertible = false;
    pointOfView_->worldTransform().computeInverseWithCheck(view, invertible);
    if (!invertible) {
        return std::nullopt;
    }
    const Eigen::Vector4d eye = view * world.homogeneous();
    if (!(eye.z() < 0)) {
        return std::nullopt;
    }
    // The depth uses the camera's own range (the fitted one changes with the scene).
    const Eigen::Vector4d clip =
        camera.projectionMatrix(size_.width / size_.height, camera.zNear(), camera.zFar()) * eye;
    const Eigen::Vector3d ndc = clip.head<3>() / clip.w();
    return Eigen::Vector3d((ndc.x() + 1) / 2 * size_.width, (1 - ndc.y()) / 2 * size_.height,
                           (ndc.z() + 1) / 2);
}

}  // namespace scn
