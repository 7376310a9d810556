#include "QuorvelMapEngine/SceneKit/MarkerNode.h"

#include <atomic>
#include <numbers>
#include <sstream>

#include "Platform/scn/Action.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Plane.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

namespace {

using std::numbers::pi;

// Seconds of a marker move through the plain coordinate setter; shared by all markers.
std::atomic<double> kQVLEngineMarkerAnimationDuration{0.2};

const char* const kMoveActionKey = "marker.move";
const char* const kRotateActionKey = "marker.rotate";

bool isValid(cl::LocationCoordinate2D c) {
    return cl::LocationCoordinate2DIsValid(c);
}

}  // namespace

MarkerNode::MarkerNode() {
    setZIndex(kDefaultZIndex);
}

double MarkerNode::markerAnimationDuration() {
    return kQVLEngineMarkerAnimationDuration;
}

void MarkerNode::setMarkerAnimationDuration(double duration) {
    kQVLEngineMarkerAnimationDuration = duration;
}

cl::LocationCoordinate2D MarkerNode::presentedCoordinate() const {
    const auto& projection = cameraProjection();
    if (!projection) {
        return cl::kLocationCoordinate2DInvalid;
    }
    return ElementGeometry::coordinateAtScenePosition(presentation().position,
                                                      projection->initialMapPoint());
}

void MarkerNode::setCoordinate(cl::LocationCoordinate2D coordinate) {
    coordinate_ = coordinate;
    if (!cameraProjection()) {
        return;
    }
    if (isValid(coordinate)) {
        setCoordinate(coordinate, true, markerAnimationDuration());
    } else {
        setCoordinate(coordinate, false, 0);
    }
}

void MarkerNode::setCoordinate(cl::LocationCoordinate2D coordinate, bool animated,
                               double duration) {
    const auto& projection = cameraProjection();
    if (!projection || !isValid(coordinate)) {
        return;
    }
    coordinate_ = coordinate;
    markerPosition_ =
        ElementGeometry::offsetFromInitialMapPoint(coordinate, projection->initialMapPoint());
    changeMarkerPosition(animated, duration);
}

void MarkerNode::changeMarkerPosition(bool animated, double duration) {
    if (!markerPosition_) {
        return;
    }
    if (animated) {
        runAction(scn::Action::moveTo(ElementGeometry::scenePosition(*markerPosition_), duration),
                  kMoveActionKey, nullptr);
        return;
    }
    // A move without animation ends one that is under way.
    removeActionForKey(kMoveActionKey);
    setPosition(ElementGeometry::scenePosition(*markerPosition_, position().z()));
}

void MarkerNode::setMarkerIcon(gfx::ImagePtr icon) {
    markerIcon_ = std::move(icon);
    if (markerIcon_) {
        prepareMarkerIcon();
        return;
    }
    // Without icon the marker shows nothing: no plane is left to be drawn in the
    // default white of a material without contents, nor to be hit.
    setGeometry(nullptr);
    removeFromParentNode();
}

void MarkerNode::setGroundAnchor(cg::Point anchor) {
    const bool changed = anchor != groundAnchor_;
    groundAnchor_ = anchor;
    if (markerIcon_ && changed) {
        prepareMarkerIcon();
    }
}

void MarkerNode::setIsFlat(bool flat) {
    isFlat_ = flat;
    if (markerIcon_) {
        prepareMarkerIcon();
    }
}

void MarkerNode::setMarkerRotation(double rotation) {
    markerRotation_ = rotation;
    markerRotationRad_ = static_cast<float>(rotation * pi / 180.0);
}

void MarkerNode::setRotation(double rotation, bool animated, double duration) {
    if (!cameraProjection() || !isValid(coordinate_)) {
        return;
    }
    if (animated && isFlat_) {
        markerRotationActive_ = true;
        const float target = normedEulerZAngle(static_cast<float>(-rotation * pi / 180.0));
        std::weak_ptr<MarkerNode> weakSelf =
            std::static_pointer_cast<MarkerNode>(shared_from_this());
        runAction(scn::Action::rotateTo(0, 0, target, duration), kRotateActionKey,
                  [weakSelf, target, rotation] {
                      if (auto marker = weakSelf.lock()) {
                          marker->markerRotationRad_ = -target;
                          marker->markerRotation_ = rotation;
                          marker->markerRotationActive_ = false;
                      }
                  });
        return;
    }
    // A turn without animation ends one under way, whose completion would otherwise
    // put back the angle it was turning to.
    removeActionForKey(kRotateActionKey);
    markerRotationActive_ = false;
    setMarkerRotation(rotation);
    updateMarkerRotation();
}

void MarkerNode::prepareMarkerIcon() {
    if (!markerIcon_) {
        return;
    }
    const cg::Size size = markerIcon_->size();
    setPivot(ElementGeometry::anchorPivot(groundAnchor_, size));
    // Count badges and a marker coming back to the map hand over pictures of the size the
    // plane has: its material only takes the new picture, instead of a plane and a
    // material being made anew every time.
    if (iconPlane_ && geometry() == iconPlane_ && iconPlane_->width() == size.width &&
        iconPlane_->height() == size.height && iconPlane_->materials().size() == 1) {
        iconPlane_->firstMaterial()->setDiffuse(markerIcon_);
        return;
    }
    auto plane = scn::Plane::create(size.width, size.height);
    auto material = scn::Material::create(markerIcon_);
    material->setReadsFromDepthBuffer(false);
    plane->setMaterials({material});
    setGeometry(plane);
    iconPlane_ = std::move(plane);
}

void MarkerNode::updateMarkerRotation() {
    if (!lastMapRotation_ || !lastMapViewingAngle_ || markerRotationActive_) {
        return;
    }
    if (isFlat_) {
        setNormedEulerAngle(0, -markerRotationRad_);
        if (const auto& plane = geometry()) {
            if (auto material = plane->firstMaterial()) {
                material->setProgram(nullptr);
            }
        }
        return;
    }
    // Upright: tilted like the camera and turned with the map, so it faces the camera.
    setNormedEulerAngle(static_cast<float>(*lastMapViewingAngle_),
                        static_cast<float>(*lastMapRotation_));
}

void MarkerNode::setNormedEulerAngle(float x, float z) {
    setEulerAngles({x, 0, normedEulerZAngle(z)});
}

float MarkerNode::normedEulerZAngle(float z) const {
    return ElementGeometry::shortWayAngle(z, eulerAngles().z());
}

std::string MarkerNode::description() const {
    std::ostringstream text;
    text << "Marker CLLocationCoordinate2D(latitude: " << coordinate_.latitude
         << ", longitude: " << coordinate_.longitude << ")";
    return text.str();
}

Coordinate MarkerNode::initialTargetCoordinateForProjection() const {
    return Coordinate::from(coordinate_);
}

void MarkerNode::setup(const std::shared_ptr<CameraProjection>& projection) {
    GeoNode::setup(projection);
    // Detaching cleared the icon from the material; a marker that comes back shows its
    // icon again instead of a blank plane.
    if (markerIcon_) {
        prepareMarkerIcon();
    }
    if (!projection || !isValid(coordinate_)) {
        return;
    }
    markerPosition_ =
        ElementGeometry::offsetFromInitialMapPoint(coordinate_, projection->initialMapPoint());
    setPosition(ElementGeometry::scenePosition(*markerPosition_, position().z()));
}

void MarkerNode::update(float zoom, float rotation, float viewingAngle) {
    GeoNode::update(zoom, rotation, viewingAngle);
    const auto& projection = cameraProjection();
    if (!markerIcon_ || !markerPosition_ || !projection) {
        return;
    }
    // An invalid coordinate has latitude -180, whose cosine would turn the scale
    // negative: the icon would be mirrored and culled. Nothing to scale or turn then.
    if (!isValid(coordinate_)) {
        return;
    }
    const double scale = ElementGeometry::screenPointScale(
        projection->mapPointScreenPointRatio(), coordinate_.latitude, zoom, metersPerMappointMax());
    setScale(static_cast<float>(scale));
    lastMapRotation_ = rotation;
    lastMapViewingAngle_ = viewingAngle;
    updateMarkerRotation();
}
