#pragma once

#include <memory>
#include <string>

#include "QuorvelMapEngine/API/QuorvelLevelPlanNode.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"

// The floor plan of one level: one picture stretched over a flat rectangle between two
// geographic corners, turned about its centre by `levelPlanRotation`. Drawn at zIndex 25
// and not tappable by default. While attached every setter rebuilds the plane at once;
// a detached plan only stores, and the next attach rebuilds.
class LevelPlanNode : public GeoNode, public QuorvelLevelPlanNode {
  public:
    static std::shared_ptr<LevelPlanNode> create(Coordinate southWest, Coordinate northEast);
    LevelPlanNode(Coordinate southWest, Coordinate northEast);
    // A plan needs its corners.
    LevelPlanNode() = delete;

    cl::LocationCoordinate2D southWest() const override { return southWest_; }
    void setSouthWest(cl::LocationCoordinate2D southWest) override;
    cl::LocationCoordinate2D northEast() const override { return northEast_; }
    void setNorthEast(cl::LocationCoordinate2D northEast) override;
    gfx::ImagePtr levelPlanImage() const override { return levelPlanImage_; }
    void setLevelPlanImage(gfx::ImagePtr image) override;
    double levelPlanRotation() const override { return levelPlanRotation_; }
    void setLevelPlanRotation(double rotation) override;

    // "LevelPlan " with both corners.
    std::string description() const;

    // The mean of the corners' latitudes and of their longitudes.
    Coordinate initialTargetCoordinateForProjection() const override;
    // Fits the corners into the view instead of the default zoom.
    void setupInitialCameraZoom(QuorvelMapEngineSceneView& view) override;
    void setup(const std::shared_ptr<CameraProjection>& projection) override;

  private:
    void rebuildIfAttached();

    gfx::ImagePtr levelPlanImage_;
    cl::LocationCoordinate2D southWest_;
    cl::LocationCoordinate2D northEast_;
    double levelPlanRotation_ = 0;
};
