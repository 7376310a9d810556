#pragma once

#include <Eigen/Core>
#include <span>

#include "QuorvelMapEngine/API/QuorvelMapProjectionSnapshot.h"
#include "QuorvelMapEngine/Utils/Coordinate.h"
#include "QuorvelMapEngine/Utils/ScreenPoint.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

// Where the camera stands: its ground point in zoom-22 map points and its height above
// the map plane in metres.
struct CameraGeometry {
    double cameraX;
    double cameraY;
    double cameraZ;
};

// Everything a projection of one point needs from the camera state.
struct CameraPose {
    CameraGeometry camera;
    Eigen::Matrix3d rotation;  // M = Rx * Rz
    Eigen::Matrix3d inverted;  // its inverse
};

// The camera model of CameraProjection for one pose, view size and scale, held by value.
// CameraProjection projects every point through one of these, so a snapshot taken of it
// answers exactly what it answers for that camera, and since nothing here changes after
// construction, any number of threads may use one snapshot at once.
class CameraProjectionSnapshot final : public QuorvelMapProjectionSnapshot {
  public:
    CameraProjectionSnapshot(const CameraPose& pose, ScreenPoint dimensions,
                             double mapPointsPerMeterMax);

    // The map point where the ray through a view point meets the plane of height
    // `height` (metres).
    WorldMapPoint groundPointAt(ScreenPoint point, double height) const;
    // The view point at which a coordinate is shown.
    ScreenPoint screenPointOf(Coordinate coordinate) const;

    // QuorvelMapProjectionSnapshot.
    void screenCoordinatesFor(std::span<const cl::LocationCoordinate2D> coordinates,
                              std::span<cg::Point> points) const override;
    void worldCoordinatesFor(std::span<const cg::Point> points,
                             std::span<cl::LocationCoordinate2D> coordinates) const override;

  private:
    CameraPose pose_;
    ScreenPoint dimensions_;
    double mapPointsPerMeterMax_;
    // cot 30 degrees times half the height: the 60 degree vertical field of view of the
    // renderer's camera.
    double focalLength_;
};
