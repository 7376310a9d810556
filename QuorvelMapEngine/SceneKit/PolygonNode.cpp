/*
 * Builds a polygon node's filled shape from its geographic corners. The setters store their value
 * and call preparePolygon, which returns early until a camera projection exists, so addToMap calls
 * it once more after attaching. The outline path is cached in lastPath_ together with a weak
 * reference to the projection it was built against. The cache is dropped when the corners change
 * and rebuilt when the current projection differs. Each corner becomes an offset from the
 * projection's initial map point, with y negated for the scene.
 */
#include "QuorvelMapEngine/SceneKit/PolygonNode.h"

#include <sstream>
#include <utility>

#include "Platform/scn/Material.h"
#include "Platform/scn/Shape.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

PolygonNode::PolygonNode() {
    setTappable(false);
    setZIndex(kDefaultZIndex);
}

void PolygonNode::setColor(std::optional<cg::Color> color) {
    color_ = color;
    preparePolygon();
}

void PolygonNode::setPolygonCorners(std::vector<cl::LocationPtr> corners) {
    polygonCorners_ = std::move(corners);
    lastPath_.reset();
    preparePolygon();
}

cg::Path PolygonNode::outline(const CameraProjection& projection) const {
    cg::Path path;
    for (const auto& corner : polygonCorners_) {
        // A skipped corner leaves no gap: the path runs straight from the previous valid corner to
        // the next one. With no valid corners at all, the result is an empty path.
        if (!corner || !cl::LocationCoordinate2DIsValid(corner->coordinate())) {
            continue;
        }
        const OpenGlPoint p = ElementGeometry::offsetFromInitialMapPoint(
            corner->coordinate(), projection.initialMapPoint());
        const cg::Point scenePoint{p.x, -p.y};
        // The first valid corner starts the path. close() below joins the last corner back to it,
        // so the corner list need not repeat its first point.
        if (path.isEmpty()) {
            path.moveTo(scenePoint);
        } else {
            path.lineTo(scenePoint);
        }
    }
    path.close();
    return path;
}

void PolygonNode::preparePolygon() {
    const auto& projection = cameraProjection();
    if (!projection) {
        return;
    }
    // A new shape and material are made on every call, even for a colour change. Only the path is
    // reused.
    auto shape = scn::Shape::create(cg::Path{});
    auto material = scn::Material::create();
    if (color_) {
        material->setDiffuse(*color_);
    }
    material->setReadsFromDepthBuffer(false);
    shape->setMaterials({material});
    // The outline is in the scene coordinates of one projection: a polygon moved to
    // another view builds it again (drawn with the old one it lands far from its
    // corners).
    if (!lastPath_ || lastPathProjection_.lock() != projection) {
        // Comparing projections relies on the weak reference: once the old projection is gone,
        // lock() yields null and the outline is rebuilt.
        lastPath_ = outline(*projection);
        lastPathProjection_ = projection;
    }
    shape->setPath(*lastPath_);
    setGeometry(std::move(shape));
}

std::string PolygonNode::description() const {
    std::ostringstream text;
    text << "Polygon [";
    for (std::size_t i = 0; i < polygonCorners_.size(); ++i) {
        const auto& corner = polygonCorners_[i];
        text << (i ? ", " : "");
        if (corner) {
            text << "CLLocation(latitude: " << corner->coordinate().latitude
                 << ", longitude: " << corner->coordinate().longitude << ")";
        } else {
            text << "nil";
        }
    }
    text << "]";
    return text.str();
}

Coordinate PolygonNode::initialTargetCoordinateForProjection() const {
    // Without corners, or with a null first corner, the projection is targeted at latitude 0,
    // longitude 0.
    if (polygonCorners_.empty() || !polygonCorners_.front()) {
        return {0, 0};
    }
    return Coordinate::from(polygonCorners_.front()->coordinate());
}

void PolygonNode::setup(const std::shared_ptr<CameraProjection>& projection) {
    GeoNode::setup(projection);
    scn::Vector3 p = position();
    // Only z is replaced after GeoNode::setup. x and y stay where GeoNode::setup left them.
    p.z() = kHeightAboveMap;
    setPosition(p);
}

void PolygonNode::addToMap(QuorvelMapEngineSceneView& view) {
    GeoNode::addToMap(view);
    // Builds the shape now that the projection exists. Setters called while detached returned
    // before building anything.
    preparePolygon();
}
