/*
 * Turns a level plan's corners, image and rotation into one flat textured plane in scene space.
 * Each setter stores its value and reruns setup through rebuildIfAttached, but only when
 * cameraProjection() returns a projection. setup sizes the plane in zoom-22 map points from edge
 * lengths in metres. It centres the plane on the corners' mean, relative to the projection's
 * initial map point, and turns it about z.
 */
#include "QuorvelMapEngine/SceneKit/LevelPlanNode.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "Platform/scn/Material.h"
#include "Platform/scn/Plane.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoConstants.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

using std::numbers::pi;

// Each component is a plain mean, so corners (10, 20) and (12, 24) give (11, 22).
Coordinate centreOf(cl::LocationCoordinate2D a, cl::LocationCoordinate2D b) {
    return {(a.latitude + b.latitude) / 2.0, (a.longitude + b.longitude) / 2.0};
}

std::string describe(cl::LocationCoordinate2D c) {
    std::ostringstream text;
    text << "CLLocationCoordinate2D(latitude: " << c.latitude << ", longitude: " << c.longitude
         << ")";
    return text.str();
}

}  // namespace

std::shared_ptr<LevelPlanNode> LevelPlanNode::create(Coordinate southWest, Coordinate northEast) {
    return std::make_shared<LevelPlanNode>(southWest, northEast);
}

LevelPlanNode::LevelPlanNode(Coordinate southWest, Coordinate northEast)
    : southWest_(southWest.locationCoordinate()), northEast_(northEast.locationCoordinate()) {
    setTappable(false);
    setZIndex(25);
}

void LevelPlanNode::setSouthWest(cl::LocationCoordinate2D southWest) {
    southWest_ = southWest;
    rebuildIfAttached();
}

void LevelPlanNode::setNorthEast(cl::LocationCoordinate2D northEast) {
    northEast_ = northEast;
    rebuildIfAttached();
}

void LevelPlanNode::setLevelPlanImage(gfx::ImagePtr image) {
    levelPlanImage_ = std::move(image);
    rebuildIfAttached();
}

void LevelPlanNode::setLevelPlanRotation(double rotation) {
    levelPlanRotation_ = rotation;
    rebuildIfAttached();
}

// Without a projection, the new value only waits in its field for the next setup.
void LevelPlanNode::rebuildIfAttached() {
    if (auto projection = cameraProjection()) {
        setup(projection);
    }
}

std::string LevelPlanNode::description() const {
    return "LevelPlan " + describe(southWest_) + " " + describe(northEast_);
}

Coordinate LevelPlanNode::initialTargetCoordinateForProjection() const {
    return centreOf(southWest_, northEast_);
}

void LevelPlanNode::setupInitialCameraZoom(QuorvelMapEngineSceneView& view) {
    auto projection = view.cameraProjection();
    if (!projection) {
        return;
    }
    // The zoom fits both corners and becomes the view's initial zoom, while target, rotation and
    // viewing angle stay the projection's.
    float zoom =
        projection->zoomLevelToFit(Coordinate::from(southWest_), Coordinate::from(northEast_));
    view.setInitialMapZoom(zoom);
    view.internalSetCamera(projection->cameraTargetMapPoint(),
                           static_cast<float>(projection->mapRotation()),
                           static_cast<float>(projection->mapViewingAngle()), zoom, false, false);
}

void LevelPlanNode::setup(const std::shared_ptr<CameraProjection>& projection) {
    // Base setup runs first; a null projection then leaves the previous geometry and position as
    // they were.
    GeoNode::setup(projection);
    if (!projection) {
        return;
    }
    // At latitude 60 the cosine is 0.5, so a metre covers twice the map points it covers at the
    // equator.
    Coordinate centre = centreOf(southWest_, northEast_);
    // Map points per metre at zoom 22 at the plan's mean latitude.
    double pointsPerMetre = 1.0 / (2.0 * std::cos(centre.lat * pi / 180.0) * pi *
                                   geo_constants::kEarthRadius / geo_constants::kWorldSizeZoom22);
    // Width along the northern edge, height along the western edge.
    double width = GeoUtils::distanceBetween({northEast_.latitude, northEast_.longitude},
                                             {northEast_.latitude, southWest_.longitude}) *
                   pointsPerMetre;
    double height = GeoUtils::distanceBetween({southWest_.latitude, southWest_.longitude},
                                              {northEast_.latitude, southWest_.longitude}) *
                    pointsPerMetre;

    auto plane = scn::Plane::create(width, height);
    auto material = scn::Material::create();
    if (levelPlanImage_) {
        material->setDiffuse(levelPlanImage_);
    } else {
        // Without an image the plane is filled with a clear colour, so it keeps its size but shows
        // nothing.
        material->setDiffuse(cg::Color::clear());
    }
    plane->setMaterials({material});
    setGeometry(plane);

    WorldMapPoint mapPoint = GeoUtils::convertCoordinateToMaxZoomMap(centre);
    WorldMapPoint origin = projection->initialMapPoint();
    scn::Vector3 position = this->position();
    position.x() = static_cast<float>(mapPoint.x - origin.x);
    // A map-y offset of 100 from the initial point puts the plane at scene y = -100; z keeps its
    // current value.
    position.y() = static_cast<float>(-(mapPoint.y - origin.y));
    setPosition(position);
    // The rotation turns from degrees to radians about z only, so 90 becomes about 1.571.
    setEulerAngles({0, 0, static_cast<float>(levelPlanRotation_ * pi / 180.0)});
}
