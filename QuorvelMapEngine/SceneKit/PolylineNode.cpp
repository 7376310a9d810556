/*
 * Builds and sizes the mesh of a polyline node. Setting vertices runs preparePolyline. It needs a
 * projection, at least two vertices and a positive width. It then filters the stored list in
 * place, turns each vertex into a scene point, builds a LineMesh and attaches the material. The
 * material and its program are made once and reused. Each frame, update turns the width in view
 * points into scene units. The material reads that value back through the node's LineStyle
 * interface. updateGeometry builds from ready-made offsets and throws where preparePolyline would
 * return quietly.
 */
#include "QuorvelMapEngine/SceneKit/PolylineNode.h"

#include <sstream>
#include <utility>

#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/SceneKit/LineMesh.h"
#include "QuorvelMapEngine/SceneKit/PolylineVertexFilter.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

PolylineNode::PolylineNode() {
    setTappable(false);
    setZIndex(kDefaultZIndex);
}

void PolylineNode::setPolylineVertices(std::vector<cl::LocationPtr> vertices) {
    polylineVertices_ = std::move(vertices);
    preparePolyline();
}

double PolylineNode::referenceLatitude() const {
    // A null first vertex counts as latitude 0, just like an empty list.
    const auto& first = polylineVertices_.empty() ? nullptr : polylineVertices_.front();
    return first ? first->coordinate().latitude : 0.0;
}

const scn::ProgramPtr& PolylineNode::program() {
    if (!program_) {
        program_ = LineShader::makeProgram();
    }
    return program_;
}

const scn::MaterialPtr& PolylineNode::material() {
    if (!material_) {
        // The material's binding handlers hold the line weakly.
        std::weak_ptr<const LineStyle> style =
            std::static_pointer_cast<const PolylineNode>(scn::Node::shared_from_this());
        material_ = LineShader::makeMaterial(program(), std::move(style));
    }
    return material_;
}

void PolylineNode::preparePolyline() {
    const auto& projection = cameraProjection();
    // Written as !(width_ > 0) so that a NaN width also returns here.
    if (!projection || polylineVertices_.size() < 2 || !(width_ > 0)) {
        return;
    }
    // The stored list itself shrinks. Null entries and invalid coordinates go, so the
    // vertex->coordinate() calls in newGeometry meet no null. For example, [A, null, B] becomes
    // [A, B], while [A, null] becomes [A] and stops at the next check.
    PolylineVertexFilter::filter(polylineVertices_);
    if (polylineVertices_.size() < 2) {
        return;
    }
    // As updateGeometry does with the vertices' offsets, without a list of them.
    auto geometry = newGeometry(polylineVertices_, projection->initialMapPoint());
    if (!geometry) {
        return;  // no mesh: the line drawn before stays
    }
    // The same material object serves every rebuilt mesh, so its width binding keeps working
    // across rebuilds.
    geometry->setMaterials({material()});
    setGeometry(std::move(geometry));
}

void PolylineNode::updateGeometry(const std::vector<OpenGlPoint>& points) {
    auto geometry = newGeometry(points);
    if (!geometry) {
        // Unlike preparePolyline, a failed build is reported to the caller. The node's current
        // geometry stays as it was.
        throw PolylineNodeError(PolylineNodeError::Kind::insufficientNumberOfPoints);
    }
    geometry->setMaterials({material()});
    setGeometry(std::move(geometry));
}

namespace {

// Scene position (x, -y) of an offset from the initial map point, in single precision.
LineMesh::Point polylineScenePoint(const OpenGlPoint& p) {
    return {static_cast<float>(p.x), -static_cast<float>(p.y)};
}

scn::GeometryPtr polylineGeometryThrough(std::vector<LineMesh::Point> points) {
    auto mesh = LineMesh::between(std::move(points));
    if (!mesh) {
        return nullptr;
    }
    // The mesh's data is released into the geometry, so the mesh object is not used afterwards.
    return LineMesh::makeGeometry(mesh->releaseData());
}

}  // namespace

scn::GeometryPtr PolylineNode::newGeometry(const std::vector<OpenGlPoint>& points) {
    std::vector<LineMesh::Point> scenePoints;
    scenePoints.reserve(points.size());
    for (const auto& p : points) {
        scenePoints.push_back(polylineScenePoint(p));
    }
    return polylineGeometryThrough(std::move(scenePoints));
}

scn::GeometryPtr PolylineNode::newGeometry(const std::vector<cl::LocationPtr>& vertices,
                                           WorldMapPoint initialMapPoint) {
    std::vector<LineMesh::Point> scenePoints;
    scenePoints.reserve(vertices.size());
    for (const auto& vertex : vertices) {
        scenePoints.push_back(polylineScenePoint(
            ElementGeometry::offsetFromInitialMapPoint(vertex->coordinate(), initialMapPoint)));
    }
    return polylineGeometryThrough(std::move(scenePoints));
}

std::string PolylineNode::description() const {
    std::ostringstream text;
    text << "Polyline [";
    for (std::size_t i = 0; i < polylineVertices_.size(); ++i) {
        const auto& vertex = polylineVertices_[i];
        text << (i ? ", " : "");
        if (vertex) {
            text << "CLLocation(latitude: " << vertex->coordinate().latitude
                 << ", longitude: " << vertex->coordinate().longitude << ")";
        } else {
            text << "nil";
        }
    }
    text << "]";
    return text.str();
}

Coordinate PolylineNode::initialTargetCoordinateForProjection() const {
    if (polylineVertices_.empty() || !polylineVertices_.front()) {
        return {0, 0};
    }
    return Coordinate::from(polylineVertices_.front()->coordinate());
}

void PolylineNode::addToMap(QuorvelMapEngineSceneView& view) {
    GeoNode::addToMap(view);
    preparePolyline();
}

void PolylineNode::update(float zoom, float rotation, float viewingAngle) {
    const auto& projection = cameraProjection();
    // Without a projection or vertices, even GeoNode::update is skipped for this frame.
    if (!projection || polylineVertices_.empty()) {
        return;
    }
    GeoNode::update(zoom, rotation, viewingAngle);
    const auto& first = polylineVertices_.front();
    const double latitude = first ? first->coordinate().latitude : 0.0;
    // The view-point width times the scale at the first vertex's latitude and the current zoom. A
    // width of 5 at a scale of 2 gives 10 scene units. This is why a setWidth call shows only from
    // the next frame.
    widthInMapPoints_ = width_ * static_cast<float>(ElementGeometry::screenPointScale(
                                     projection->mapPointScreenPointRatio(), latitude, zoom,
                                     metersPerMappointMax()));
}
