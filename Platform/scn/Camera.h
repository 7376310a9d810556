#pragma once

#include <memory>

#include "Platform/scn/Types.h"

namespace scn {

// A perspective camera. It looks along the negative z axis of the node that carries
// it, with y up; the field of view is vertical, the horizontal one follows from the
// aspect ratio of the view.
class Camera {
  public:
    static std::shared_ptr<Camera> create() { return std::make_shared<Camera>(); }

    // Vertical field of view in degrees (default 60).
    double fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(double degrees);
    double zNear() const { return zNear_; }
    void setZNear(double zNear);
    double zFar() const { return zFar_; }
    void setZFar(double zFar);
    // When set, each frame fits the depth range to what the scene holds in front of
    // the camera, and zNear/zFar are not used.
    bool automaticallyAdjustsZRange() const { return automaticZRange_; }
    void setAutomaticallyAdjustsZRange(bool on) { automaticZRange_ = on; }

    // The OpenGL-style projection for a view of `aspect` = width / height.
    Eigen::Matrix4d projectionMatrix(double aspect, double zNear, double zFar) const;
    // Direction, in the camera's own space, of the ray through a view point (origin
    // top left, y down) of a view of `viewSize` (width, height in the same units).
    Eigen::Vector3d rayDirection(double x, double y, double viewWidth, double viewHeight) const;

  private:
    double fieldOfView_ = 60.0;
    double zNear_ = 1.0;
    double zFar_ = 100.0;
    bool automaticZRange_ = false;
};

using CameraPtr = std::shared_ptr<Camera>;

}  // namespace scn
