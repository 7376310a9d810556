/*
 * Adapts an engine level-plan node to the image floor-plan adapter interface: each getter reads
 * the node and each setter writes to it. Without a node, getters give the invalid coordinate, a
 * null image or bearing 0, and setters do nothing. create() asks the engine factory for a node
 * without picture between two invalid corners.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineGroundoverlayWrapper.h"

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"

// Without a registered factory the adapter wraps null and stays inert.
std::shared_ptr<QVLMapEngineGroundoverlayWrapper> QVLMapEngineGroundoverlayWrapper::create() {
    auto factory = QuorvelMapEngineFactory::lookup();
    return std::make_shared<QVLMapEngineGroundoverlayWrapper>(
        factory ? factory->createLevelPlanNodeWith(nullptr, cl::kLocationCoordinate2DInvalid,
                                                   cl::kLocationCoordinate2DInvalid)
                : nullptr);
}

// The base receives a copy of the pointer before groundOverlay_ takes it by move; base classes are
// built before members whatever the list order, so both end up holding the same node.
QVLMapEngineGroundoverlayWrapper::QVLMapEngineGroundoverlayWrapper(
    std::shared_ptr<QuorvelLevelPlanNode> groundOverlay)
    : QVLMapEngineOverlayWrapper(groundOverlay), groundOverlay_(std::move(groundOverlay)) {}

cl::LocationCoordinate2D QVLMapEngineGroundoverlayWrapper::southWestCoordinate() const {
    return groundOverlay_ ? groundOverlay_->southWest() : cl::kLocationCoordinate2DInvalid;
}

void QVLMapEngineGroundoverlayWrapper::setSouthWestCoordinate(cl::LocationCoordinate2D southWest) {
    if (groundOverlay_) {
        groundOverlay_->setSouthWest(southWest);
    }
}

cl::LocationCoordinate2D QVLMapEngineGroundoverlayWrapper::northEastCoordinate() const {
    return groundOverlay_ ? groundOverlay_->northEast() : cl::kLocationCoordinate2DInvalid;
}

void QVLMapEngineGroundoverlayWrapper::setNorthEastCoordinate(cl::LocationCoordinate2D northEast) {
    if (groundOverlay_) {
        groundOverlay_->setNorthEast(northEast);
    }
}

gfx::ImagePtr QVLMapEngineGroundoverlayWrapper::icon() const {
    return groundOverlay_ ? groundOverlay_->levelPlanImage() : nullptr;
}

void QVLMapEngineGroundoverlayWrapper::setIcon(gfx::ImagePtr icon) {
    if (groundOverlay_) {
        groundOverlay_->setLevelPlanImage(std::move(icon));
    }
}

// The bearing is the node's level-plan rotation; 0 without a node.
double QVLMapEngineGroundoverlayWrapper::bearing() const {
    return groundOverlay_ ? groundOverlay_->levelPlanRotation() : 0.0;
}

void QVLMapEngineGroundoverlayWrapper::setBearing(double bearing) {
    if (groundOverlay_) {
        groundOverlay_->setLevelPlanRotation(bearing);
    }
}
