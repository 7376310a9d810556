#pragma once

#include <Eigen/Core>
#include <memory>
#include <span>
#include <utility>

#include "QuorvelMapEngine/API/QuorvelMapProjection.h"
#include "QuorvelMapEngine/Utils/CameraProjectionSnapshot.h"
#include "QuorvelMapEngine/Utils/Coordinate.h"
#include "QuorvelMapEngine/Utils/Matrix.h"
#include "QuorvelMapEngine/Utils/ScreenPoint.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

// The state of the engine's camera and the model that maps between view points and
// coordinates: a pinhole camera with a 60 degree vertical field of view, looking at
// the target from a distance that follows from the zoom, turned by the map rotation
// and tilted by the viewing angle. The renderer's camera node is placed where this
// model says, so what is drawn and what is computed agree.
//
// Scene frame: units are zoom-22 map points, x east, y north, z up, the map plane at
// z = 0, the origin at `initialMapPoint`. Model frame: metres, east, north, up.
//
// Rotation is the engine's internal one (the public rotation negated, radians); the
// zoom is stored internally as public zoom - 1 and published by mapZoom().
namespace scn {
class Node;
}
namespace ui {
class View;
}

class CameraProjection : public QuorvelMapProjection,
                         public std::enable_shared_from_this<CameraProjection> {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.CameraProjection";

    // Map points per view point at the reference set-up before the first computation.
    static constexpr double kInitialMapPointScreenPointRatio = 0.520428411662579;

    static std::shared_ptr<CameraProjection> create(Coordinate target, ScreenPoint dimensions);
    CameraProjection(Coordinate target, ScreenPoint dimensions);
    // A projection needs a target and a view size.
    CameraProjection() = delete;

    // QuorvelMapProjection.
    cl::LocationCoordinate2D topLeftCoordinate() const override;
    cl::LocationCoordinate2D bottomLeftCoordinate() const override;
    cl::LocationCoordinate2D topRightCoordinate() const override;
    cl::LocationCoordinate2D bottomRightCoordinate() const override;
    cg::Point screenCoordinateFor(cl::LocationCoordinate2D coordinate) const override;
    cl::LocationCoordinate2D worldCoordinateFor(cg::Point point) const override;
    // One camera pose for all points; the answers equal those of one call each.
    void screenCoordinatesFor(std::span<const cl::LocationCoordinate2D> coordinates,
                              std::span<cg::Point> points) const override;
    void worldCoordinatesFor(std::span<const cg::Point> points,
                             std::span<cl::LocationCoordinate2D> coordinates) const override;
    // The current camera as a value that any thread may use; its answers equal the ones
    // above for this camera.
    std::shared_ptr<const QuorvelMapProjectionSnapshot> snapshot() const override;

    // Links to the renderer's camera node and the view that shows the scene, set by the
    // engine view; the computations do not read them.
    std::shared_ptr<scn::Node> cameraNode() const { return cameraNode_.lock(); }
    void setCameraNode(const std::shared_ptr<scn::Node>& node) { cameraNode_ = node; }
    std::shared_ptr<ui::View> sceneView() const { return sceneView_.lock(); }
    void setSceneView(const std::shared_ptr<ui::View>& view) { sceneView_ = view; }

    // Public zoom (internal zoom + 1).
    float mapZoom() const { return mapZoom_ + 1.0f; }
    void setMapZoom(float zoom) { mapZoom_ = zoom - 1.0f; }
    // Internal zoom, as the camera distance and the per-frame element update use it.
    float internalMapZoom() const { return mapZoom_; }
    void setInternalMapZoom(float zoom) { mapZoom_ = zoom; }

    double mapRotation() const { return mapRotation_; }
    void setMapRotation(double rotation) { mapRotation_ = rotation; }
    double mapViewingAngle() const { return mapViewingAngle_; }
    void setMapViewingAngle(double viewingAngle) { mapViewingAngle_ = viewingAngle; }

    WorldMapPoint initialMapPoint() const { return initialMapPoint_; }
    WorldMapPoint cameraTargetMapPoint() const { return cameraTargetMapPoint_; }
    void setCameraTargetMapPoint(WorldMapPoint target) { cameraTargetMapPoint_ = target; }
    Coordinate cameraTarget() const { return cameraTarget_; }
    void setCameraTarget(Coordinate target) { cameraTarget_ = target; }
    cl::LocationCoordinate2D cameraTargetCoordinate() const {
        return cameraTarget_.locationCoordinate();
    }

    ScreenPoint mapDimensions() const { return mapDimensions_; }
    // Stores the view size. The map-points-per-view-point ratio depends on the height
    // and is measured across the width, so it is recomputed whenever either dimension
    // changes; a size that gives no finite ratio (zero height or width) keeps the
    // previous one.
    void setMapDimensions(ScreenPoint dimensions);

    // Zoom-22 map points per view point at the reference set-up (internal zoom 22, no
    // rotation, no tilt, current target); the pan arithmetic scales with it.
    double mapPointScreenPointRatio() const { return mapPointScreenPointRatio_; }
    void setMapPointScreenPointRatio(double ratio) { mapPointScreenPointRatio_ = ratio; }
    // Zoom-22 map points per metre at the latitude the projection was created at.
    double mapPointsPerMeterMax() const { return mapPointsPerMeterMax_; }
    void setMapPointsPerMeterMax(double value) { mapPointsPerMeterMax_ = value; }

    // Where the camera node stands in the scene for the current state.
    Eigen::Vector3f cameraPositionVector() const;

    // The public zoom within the process-wide limits; the lower limit wins when the
    // limits cross. A NaN zoom passes through (the camera road refuses it).
    float zoomLevelSanitised(float mapZoom) const;
    // Public zoom at which the box of the two corners fits the view: fractional, at most
    // 22 and at least 14 (also when the view has no usable size).
    float zoomLevelToFit(Coordinate bounds1, Coordinate bounds2) const;

    // Quaternion (x, y, z, w) of Euler angles in radians, single precision.
    static Eigen::Vector4f fromEuler(float yYaw, float xPitch, float zRoll);

    // The model, for any camera state; internal zoom, internal rotation, radians.
    WorldMapPoint worldMapPoint(ScreenPoint point, WorldMapPoint target, double cameraLatitude,
                                float zoom, double rotation, double viewingAngle) const;
    ScreenPoint screenCoordinate(Coordinate coordinate, WorldMapPoint target, double cameraLatitude,
                                 float zoom, double rotation, double viewingAngle) const;

  private:
    CameraGeometry cameraGeometry(WorldMapPoint target, double cameraLatitude, float zoom,
                                  double rotation, double viewingAngle) const;
    // The pose of that camera state, computed as cameraGeometry() and
    // invertedProjectionMatrix() compute it. Each thread keeps the last pose, so projecting
    // many points under one camera (clustering, tile checks) computes it once.
    CameraPose cameraPose(WorldMapPoint target, double cameraLatitude, float zoom, double rotation,
                          double viewingAngle) const;
    // The pose of the current camera state.
    CameraPose currentCameraPose() const;
    // The ray step: the map point where the ray through a view point meets the plane of
    // height `AZ` (metres).
    WorldMapPoint xyz(ScreenPoint point, WorldMapPoint target, double cameraLatitude, float zoom,
                      double rotation, double viewingAngle, double AZ) const;
    // The model for that pose with this projection's view size and scale.
    CameraProjectionSnapshot snapshotOf(const CameraPose& pose) const;
    // The orientation M = Rx * Rz and its inverse.
    static std::pair<Matrix, Matrix> invertedProjectionMatrix(double sinx, double cosx, double sinz,
                                                              double cosz);
    double ratioAtReferenceSetup(WorldMapPoint target, double latitude) const;
    cl::LocationCoordinate2D coordinateAt(ScreenPoint point) const;

    std::weak_ptr<scn::Node> cameraNode_;
    std::weak_ptr<ui::View> sceneView_;
    double mapRotation_ = 0;
    double mapViewingAngle_ = 0;
    float mapZoom_ = -2.0f;
    WorldMapPoint initialMapPoint_;
    WorldMapPoint cameraTargetMapPoint_;
    Coordinate cameraTarget_;
    ScreenPoint mapDimensions_;
    double mapPointScreenPointRatio_ = kInitialMapPointScreenPointRatio;
    double mapPointsPerMeterMax_ = 0;
};
