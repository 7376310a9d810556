/*
 * Implements the disc element: a unit disc plane scaled to the circle's diameter and placed at the
 * centre's offset from the camera projection's initial map point. Setters store their value and
 * reposition only while a projection is held. setup() rebuilds the material, lifts the disc to its
 * height and then replays the stored coordinate. computeCirclePosition() has to run before
 * updateCircle(), which draws nothing until a position exists.
 */
#include "QuorvelMapEngine/SceneKit/CircleNode.h"

#include <cmath>
#include <sstream>

#include "Platform/scn/Action.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Plane.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

namespace {

// Key of the running move-and-scale action, so a later update without animation can cancel it.
const char* const kUpdateActionKey = "circle.update";

}  // namespace

CircleNode::CircleNode() {
    setZIndex(kDefaultZIndex);
    prepareCircle();
}

cl::LocationCoordinate2D CircleNode::presentedCoordinate() const {
    const auto& projection = cameraProjection();
    if (!projection) {
        return cl::kLocationCoordinate2DInvalid;
    }
    // Reads the presentation position, so mid-animation this is where the disc is drawn, not its
    // target.
    return ElementGeometry::coordinateAtScenePosition(presentation().position,
                                                      projection->initialMapPoint());
}

void CircleNode::setCoordinate(cl::LocationCoordinate2D coordinate) {
    coordinate_ = coordinate;
    if (!cameraProjection()) {
        return;
    }
    computeCirclePosition();
    updateCircle(false, 0);
}

void CircleNode::setRadius(double radius) {
    radius_ = radius;
    // Works detached too: updateCircle returns early without a projection, so the radius is only
    // stored.
    updateCircle(false, 0);
}

void CircleNode::setColor(std::optional<cg::Color> color) {
    color_ = color;
    prepareCircle();
}

void CircleNode::updateCircleWithCoordinate(cl::LocationCoordinate2D coordinate, double radius,
                                            bool animated, double duration) {
    if (!cameraProjection()) {
        return;
    }
    // Both values are written only after the projection check, so a detached call changes nothing.
    radius_ = radius;
    coordinate_ = coordinate;
    computeCirclePosition();
    updateCircle(animated, duration);
}

void CircleNode::computeCirclePosition() {
    const auto& projection = cameraProjection();
    // An invalid coordinate has no map point; the circle keeps the place it has.
    if (!projection || !cl::LocationCoordinate2DIsValid(coordinate_)) {
        return;
    }
    circlePosition_ =
        ElementGeometry::offsetFromInitialMapPoint(coordinate_, projection->initialMapPoint());
}

void CircleNode::updateCircle(bool animated, double duration) {
    if (!cameraProjection() || !cl::LocationCoordinate2DIsValid(coordinate_) || !circlePosition_) {
        return;
    }
    // A NaN, infinite or negative radius gives scale 0; e.g. radius 10 with 0.04 metres per map
    // point gives diameter 2 * 10 / 0.04 = 500 units.
    const bool drawable = std::isfinite(radius_) && radius_ >= 0;
    const auto diameter = static_cast<float>(
        drawable ? ElementGeometry::diameterInMapPoints(radius_, metersPerMappointMax()) : 0.0);
    if (animated) {
        runAction(
            scn::Action::group(
                {scn::Action::moveTo(ElementGeometry::scenePosition(*circlePosition_, 0), duration),
                 scn::Action::scaleTo(diameter, duration)}),
            kUpdateActionKey, nullptr);
        return;
    }
    // A change without animation ends one that is under way.
    removeActionForKey(kUpdateActionKey);
    // Keeps the current z, so the disc stays at the height setup() gave it.
    setPosition(ElementGeometry::scenePosition(*circlePosition_, position().z()));
    setScale(diameter);
}

void CircleNode::prepareCircle() {
    // A 1 x 1 plane with corner radius 0.5 is a disc of diameter 1, so the node's scale equals the
    // diameter in scene units.
    auto disc = scn::Plane::create(1, 1, 0.5);
    auto material = scn::Material::create();
    if (color_) {
        material->setDiffuse(*color_);
    }
    material->setReadsFromDepthBuffer(false);
    disc->setMaterials({material});
    // A fresh geometry each time, so a colour change replaces the material instead of editing it.
    setGeometry(disc);
}

std::string CircleNode::description() const {
    std::ostringstream text;
    text << "Circle CLLocationCoordinate2D(latitude: " << coordinate_.latitude
         << ", longitude: " << coordinate_.longitude << ")";
    return text.str();
}

Coordinate CircleNode::initialTargetCoordinateForProjection() const {
    return Coordinate::from(coordinate_);
}

void CircleNode::setup(const std::shared_ptr<CameraProjection>& projection) {
    GeoNode::setup(projection);
    // Detaching cleared the colour from the material; a circle that comes back shows
    // its colour again.
    prepareCircle();
    // The height is set before setCoordinate, whose non-animated update keeps this z.
    scn::Vector3 p = position();
    p.z() = kHeightAboveMap;
    setPosition(p);
    // Replays the stored coordinate now that a projection is held, which computes the position and
    // scales the disc.
    setCoordinate(coordinate_);
}
