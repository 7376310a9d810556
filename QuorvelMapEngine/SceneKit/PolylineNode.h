#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Program.h"
#include "QuorvelMapEngine/API/QuorvelMapPolyline.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/SceneKit/LineShader.h"
#include "QuorvelMapEngine/Utils/OpenGlPoint.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

// Why a polyline got no new mesh.
class PolylineNodeError : public std::runtime_error {
  public:
    enum class Kind { insufficientNumberOfPoints };
    explicit PolylineNodeError(Kind kind)
        : std::runtime_error("insufficientNumberOfPoints"), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// A line through geographic vertices with a constant width in view points, such as a
// route. Its mesh (LineMesh) is built on the processor when the vertices change and
// widened by the line shader, which reads the width in scene units that the per-frame
// update computes, so zooming costs no rebuild. Drawn at zIndex 28, not tappable.
//
// New vertices are filtered first (PolylineVertexFilter: folds back and vertices
// within 0.1 m of their predecessor go; the stored list becomes the filtered one).
// Fewer than two vertices or a width of zero or less leave the line drawn before in
// place. Lines of any length are one mesh (indices widen past 128 points).
class PolylineNode : public GeoNode, public QuorvelMapPolyline, public LineStyle {
  public:
    static std::shared_ptr<PolylineNode> create() { return std::make_shared<PolylineNode>(); }
    PolylineNode();

    // --- QuorvelMapPolyline -------------------------------------------------------------
    cg::Color color() const override { return color_; }
    void setColor(cg::Color color) override { color_ = color; }
    // View points; applies from the next frame.
    float width() const override { return width_; }
    void setWidth(float width) override { width_ = width; }
    std::vector<cl::LocationPtr> polylineVertices() const override { return polylineVertices_; }
    // Stores the list and prepares the line (filter and mesh) while attached.
    void setPolylineVertices(std::vector<cl::LocationPtr> vertices) override;

    // --- LineStyle ------------------------------------------------------------------------
    float widthInMapPoints() const override { return widthInMapPoints_; }

    // --- Engine-internal ---------------------------------------------------------------
    // The line material and program, made on first use.
    const scn::MaterialPtr& material();
    const scn::ProgramPtr& program();

    // Filters the vertices and rebuilds the mesh; nothing while detached, with fewer
    // than two vertices or with a width of zero or less.
    void preparePolyline();
    // Makes the mesh of the points this node's geometry; throws PolylineNodeError when
    // no mesh can be built.
    void updateGeometry(const std::vector<OpenGlPoint>& points);
    // The geometry of a line through the points (scene position (x, -y) each), or null.
    static scn::GeometryPtr newGeometry(const std::vector<OpenGlPoint>& points);
    // The same through vertices (none of them null), placed relative to the projection's
    // initial map point.
    static scn::GeometryPtr newGeometry(const std::vector<cl::LocationPtr>& vertices,
                                        WorldMapPoint initialMapPoint);

    static const char* kLineVertexShaderString() { return LineShader::kLineVertexShaderString; }
    static const char* kLineFragmentShaderString() { return LineShader::kLineFragmentShaderString; }

    // "Polyline " and the vertices.
    std::string description() const;

    // --- GeoNode -----------------------------------------------------------------------
    // The scale is measured at the first vertex's latitude (0 without vertices).
    double referenceLatitude() const override;
    Coordinate initialTargetCoordinateForProjection() const override;
    void addToMap(QuorvelMapEngineSceneView& view) override;
    void update(float zoom, float rotation, float viewingAngle) override;

    static constexpr std::int64_t kDefaultZIndex = 28;

  private:
    float width_ = 5.0f;
    float widthInMapPoints_ = 0;
    cg::Color color_ = cg::Color::rgba(0, 0, 1);
    std::vector<cl::LocationPtr> polylineVertices_;
    scn::MaterialPtr material_;
    scn::ProgramPtr program_;
};

using PolylineNodePtr = std::shared_ptr<PolylineNode>;
