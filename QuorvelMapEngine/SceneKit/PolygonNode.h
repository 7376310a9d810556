#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cg/Path.h"
#include "QuorvelMapEngine/API/QuorvelMapPolygon.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"

// A polygon through geographic corners, filled with one colour, lying just above the
// map (z = 0.05) and drawn without depth test in the order of its zIndex (26 by
// default); not tappable by default.
//
// The outline is a path in scene coordinates built from the corners against the
// projection present when it is first needed, and kept until the corners change (also
// across detaching and attaching again) while the polygon is placed with that same
// projection: on another view's projection it is built afresh. The fill is the scene
// kit's flat shape of that path, triangulated by ear clipping, so concave outlines fill
// correctly. Nothing is built while detached; attaching builds the shape with the
// current colour.
class PolygonNode : public GeoNode, public QuorvelMapPolygon {
  public:
    static std::shared_ptr<PolygonNode> create() { return std::make_shared<PolygonNode>(); }
    PolygonNode();

    // --- QuorvelMapPolygon --------------------------------------------------------------
    // None fills in the plain white of a material without contents.
    std::optional<cg::Color> color() const override { return color_; }
    // Rebuilds the shape, reusing the outline.
    void setColor(std::optional<cg::Color> color) override;
    std::vector<cl::LocationPtr> polygonCorners() const override { return polygonCorners_; }
    // Drops the outline and rebuilds. Null corners and corners without a valid
    // coordinate are not part of the outline.
    void setPolygonCorners(std::vector<cl::LocationPtr> corners) override;

    // --- Engine-internal ---------------------------------------------------------------
    const std::optional<cg::Path>& lastPath() const { return lastPath_; }
    // Builds the shape and its material; nothing while detached.
    void preparePolygon();
    // "Polygon " and the corners.
    std::string description() const;

    // --- GeoNode -----------------------------------------------------------------------
    Coordinate initialTargetCoordinateForProjection() const override;
    void setup(const std::shared_ptr<CameraProjection>& projection) override;
    void addToMap(QuorvelMapEngineSceneView& view) override;

    static constexpr std::int64_t kDefaultZIndex = 26;
    static constexpr float kHeightAboveMap = 0.05f;

  private:
    cg::Path outline(const CameraProjection& projection) const;

    std::optional<cg::Color> color_;
    std::vector<cl::LocationPtr> polygonCorners_;
    std::optional<cg::Path> lastPath_;
    // The projection lastPath_ was built against.
    std::weak_ptr<const CameraProjection> lastPathProjection_;
};

using PolygonNodePtr = std::shared_ptr<PolygonNode>;
