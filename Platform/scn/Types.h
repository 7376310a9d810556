#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

namespace scn {

// Scene values are single precision, as the scene kit the engine was designed against
// keeps them; transforms are composed in double precision and narrowed for drawing.
using Vector2 = Eigen::Vector2f;
using Vector3 = Eigen::Vector3f;
using Vector4 = Eigen::Vector4f;
using Matrix4 = Eigen::Matrix4f;

// Rotation of the Euler angles (x, y, z) in radians: R = Rz * Ry * Rx, so a node
// (or the camera) is first tilted about x, then turned about y, then about z.
inline Eigen::Matrix3d rotationFromEulerAngles(const Vector3& euler) {
    return (Eigen::AngleAxisd(euler.z(), Eigen::Vector3d::UnitZ()) *
            Eigen::AngleAxisd(euler.y(), Eigen::Vector3d::UnitY()) *
            Eigen::AngleAxisd(euler.x(), Eigen::Vector3d::UnitX()))
        .toRotationMatrix();
}

// A box aligned with the axes of some space; empty when min > max on any axis.
struct BoundingBox {
    Vector3 min{1, 1, 1};
    Vector3 max{-1, -1, -1};

    bool isEmpty() const { return min.x() > max.x() || min.y() > max.y() || min.z() > max.z(); }
    void include(const Vector3& p) {
        if (isEmpty()) {
            min = max = p;
            return;
        }
        min = min.cwiseMin(p);
        max = max.cwiseMax(p);
    }
    friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

}  // namespace scn
