/*
 * Keeps camera settings, ignoring values that are not finite or out of range. From the vertical
 * field of view it derives both a projection matrix and ray directions through view points.
 */
#include "Platform/scn/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scn {

void Camera::setFieldOfView(double degrees) {
    // Outside (0, 180) a perspective is not defined; keep the last sound value.
    if (std::isfinite(degrees) && degrees > 0 && degrees < 180) {
        fieldOfView_ = degrees;
    }
}

void Camera::setZNear(double zNear) {
    if (std::isfinite(zNear) && zNear > 0) {
        zNear_ = zNear;
    }
}

void Camera::setZFar(double zFar) {
    if (std::isfinite(zFar) && zFar > 0) {
        zFar_ = zFar;
    }
}

Eigen::Matrix4d Camera::projectionMatrix(double aspect, double zNear, double zFar) const {
    // f is the cotangent of half the vertical field of view: 60 degrees gives 1 / tan(30°), about
    // 1.732.
    const double f = 1.0 / std::tan(fieldOfView_ * std::numbers::pi / 360.0);
    if (!(aspect > 0) || !std::isfinite(aspect)) {
        aspect = 1.0;
    }
    if (!(zFar > zNear)) {
        // A far plane not beyond the near one becomes twice zNear, which keeps zNear - zFar below
        // nonzero for a positive zNear.
        zFar = zNear * 2;
    }
    Eigen::Matrix4d m = Eigen::Matrix4d::Zero();
    m(0, 0) = f / aspect;
    m(1, 1) = f;
    m(2, 2) = (zFar + zNear) / (zNear - zFar);
    m(2, 3) = 2 * zFar * zNear / (zNear - zFar);
    m(3, 2) = -1;
    return m;
}

Eigen::Vector3d Camera::rayDirection(double x, double y, double viewWidth,
                                     double viewHeight) const {
    const double tanHalf = std::tan(fieldOfView_ * std::numbers::pi / 360.0);
    const double aspect = viewHeight > 0 ? viewWidth / viewHeight : 1.0;
    const double ndcX = viewWidth > 0 ? 2 * x / viewWidth - 1 : 0;
    // View y grows downward, so it is flipped: y 0 at the top edge maps to ndcY 1, and the centre
    // maps to 0.
    const double ndcY = viewHeight > 0 ? 1 - 2 * y / viewHeight : 0;
    return {ndcX * tanHalf * aspect, ndcY * tanHalf, -1.0};
}

}  // namespace scn
