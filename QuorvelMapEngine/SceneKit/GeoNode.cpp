#include "QuorvelMapEngine/SceneKit/GeoNode.h"

#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"

#include <limits>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/Material.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

GeoNode::GeoNode() = default;

void GeoNode::setMap(const std::shared_ptr<QuorvelMapEngine>& map) {
    std::shared_ptr<QuorvelMapEngine> previous = map_.lock();
    map_ = map;
    auto* view = dynamic_cast<QuorvelMapEngineSceneView*>(map.get());
    if (view == nullptr) {
        clearEverything();
        return;
    }
    // Moved from another view without being taken off it first: the old view's
    // projection would place the element where that projection puts it (every level
    // change makes a new view, and the overlay adapters pass their elements on). So it
    // leaves the old view as a detach does, keeping the caller's object, which stays
    // with an element that is on a map throughout.
    if (previous && previous != map) {
        std::any userInfo = std::move(userInfo_);
        clearEverything();
        userInfo_ = std::move(userInfo);
    }
    if (!cameraProjection_) {
        if (!view->cameraProjection()) {
            setupInitialCameraProjection(*view);
        }
        setup(view->cameraProjection());
    }
    addToMap(*view);
}

void GeoNode::setVisible(bool visible) {
    visible_ = visible;
    setHidden(!visible);
}

void GeoNode::setupInitialCameraProjection(QuorvelMapEngineSceneView& view) {
    Coordinate target = initialTargetCoordinateForProjection();
    // An element without a valid position (a marker not placed yet) cannot centre the
    // map; the origin of the base element serves instead.
    if (!cl::LocationCoordinate2DIsValid(target.locationCoordinate())) {
        target = Coordinate{0, 0};
    }
    view.initialiseCameraProjection(target);
    view.setupCameraProjection();
    if (view.initialMapZoom() == -1.0f) {
        setupInitialCameraZoom(view);
    }
}

void GeoNode::clearEverything() {
    if (const auto& geometry = this->geometry()) {
        if (auto material = geometry->firstMaterial()) {
            material->setDiffuse({});
        }
    }
    cameraProjection_.reset();
    userInfo_.reset();
    removeFromParentNode();
}

Coordinate GeoNode::initialTargetCoordinateForProjection() const {
    return Coordinate{0, 0};
}

void GeoNode::setupInitialCameraZoom(QuorvelMapEngineSceneView& view) {
    view.setInitialMapZoom(kDefaultInitialZoom);
    if (auto projection = view.cameraProjection()) {
        view.internalSetCamera(
            projection->cameraTargetMapPoint(), static_cast<float>(projection->mapRotation()),
            static_cast<float>(projection->mapViewingAngle()), kDefaultInitialZoom, false, false);
    }
}

void GeoNode::addToMap(QuorvelMapEngineSceneView& view) {
    removeFromParentNode();
    if (auto scene = view.defaultScene()) {
        scene->rootNode()->addChildNode(shared_from_this());
    }
}

void GeoNode::setup(const std::shared_ptr<CameraProjection>& projection) {
    cameraProjection_ = projection;
}

void GeoNode::update(float zoom, float rotation, float viewingAngle) {
    setRenderingOrder(renderingOrderForZIndex(zIndex_));
}

double GeoNode::metersPerMappointMax() const {
    if (!metersPerMappointMax_) {
        metersPerMappointMax_ = ElementGeometry::metersPerMapPointMax(referenceLatitude());
    }
    return *metersPerMappointMax_;
}

std::int64_t GeoNode::renderingOrderForZIndex(std::int64_t zIndex) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    return zIndex < lowest + 100 ? lowest : zIndex - 100;
}
