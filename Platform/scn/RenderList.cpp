#include "Platform/scn/RenderList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/Node.h"

namespace scn {

namespace {

void collectBelow(const std::shared_ptr<const Node>& node, const Eigen::Matrix4d& parentWorld,
                  double parentOpacity, std::vector<DrawItem>& items) {
    if (node->isHidden()) {
        return;
    }
    const Eigen::Matrix4d world = parentWorld * node->transform();
    const double opacity = parentOpacity * node->opacity();
    if (!world.allFinite()) {
        return;
    }
    if (const auto& geometry = node->geometry()) {
        items.push_back({node, geometry, world, opacity, node->renderingOrder()});
    }
    for (const auto& child : node->childNodes()) {
        collectBelow(child, world, opacity, items);
    }
}

}  // namespace

std::vector<DrawItem> RenderList::collect(const std::shared_ptr<const Node>& root) {
    std::vector<DrawItem> items;
    collectInto(root, items);
    return items;
}

void RenderList::collectInto(const std::shared_ptr<const Node>& root,
                             std::vector<DrawItem>& items) {
    items.clear();
    if (root) {
        collectBelow(root, Eigen::Matrix4d::Identity(), 1.0, items);
    }
}

void RenderList::sortForDrawing(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.renderingOrder < b.renderingOrder;
    });
}

std::pair<double, double> RenderList::fittedDepthRange(const std::vector<DrawItem>& items,
                                                       const Eigen::Matrix4d& view,
                                                       std::pair<double, double> fallback) {
    double nearest = std::numeric_limits<double>::infinity();
    double farthest = -std::numeric_limits<double>::infinity();
    for (const auto& item : items) {
        const BoundingBox& box = item.geometry->boundingBox();
        if (item.opacity <= 0 || box.isEmpty()) {
            continue;
        }
        // Only the distance along the view axis matters: one row of the transform.
        const Eigen::RowVector4d toDepth = -(view.row(2) * item.worldTransform);
        // Depth is linear: the box's centre plus or minus its half extents along the
        // row gives the nearest and farthest corner at once.
        const Eigen::Vector3d low = box.min.cast<double>();
        const Eigen::Vector3d high = box.max.cast<double>();
        const Eigen::Vector3d centre = (low + high) / 2;
        const Eigen::Vector3d half = (high - low) / 2;
        const double middle = toDepth.head<3>().dot(centre) + toDepth(3);
        const double reach = toDepth.head<3>().cwiseAbs().dot(half);
        if (std::isfinite(middle) && std::isfinite(reach)) {
            nearest = std::min(nearest, middle - reach);
            farthest = std::max(farthest, middle + reach);
            continue;
        }
        // Non-finite somewhere: only the corners that give a number count.
        for (int corner = 0; corner < 8; ++corner) {
            Eigen::Vector4d p((corner & 1 ? box.max : box.min).x(),
                              (corner & 2 ? box.max : box.min).y(),
                              (corner & 4 ? box.max : box.min).z(), 1.0);
            const double depth = toDepth * p;
            if (std::isfinite(depth)) {
                nearest = std::min(nearest, depth);
                farthest = std::max(farthest, depth);
            }
        }
    }
    if (!(farthest > 0)) {
        return fallback;
    }
    // A little slack on both ends keeps faces that lie exactly on a bound; the near
    // bound never comes closer than a ten-thousandth of the far one, which keeps the
    // depth buffer useful when geometry reaches behind the camera.
    const double zFar = farthest * 1.01;
    const double zNear = std::max(nearest > 0 ? nearest * 0.99 : 0.0, zFar * 1e-4);
    return {zNear, zFar};
}

}  // namespace scn
