/*
 * Owns the root of a node tree, steps every node's actions to a given time, and answers ray hit
 * tests. For a hit test it flattens the tree with RenderList::collect, as the renderer does,
 * carries the ray into each item's local space with the inverse world transform and tests it
 * against the item's bounding box.
 */
#include "Platform/scn/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/RenderList.h"

namespace scn {

namespace {

// Collects the tree in preorder, parents before children, so stepping walks the nodes as they
// stood before any completion ran.
void collectNodes(const std::shared_ptr<Node>& node, std::vector<std::shared_ptr<Node>>& out) {
    out.push_back(node);
    for (const auto& child : node->childNodes()) {
        collectNodes(child, out);
    }
}

// Ray against an axis-aligned box; flat boxes (zero thickness) count. Answers the
// parameter where the ray enters (0 when it starts inside), or nothing.
std::optional<double> enterBox(const Eigen::Vector3d& o, const Eigen::Vector3d& d,
                               const BoundingBox& box) {
    // Slab test. tEnter starts at 0, so a box wholly behind the origin is missed. Example: o =
    // (0,0,-5), d = (0,0,1) and a box spanning z in [-1,1] give t0 = 4 and t1 = 6, so the answer
    // is 4.
    double tEnter = 0;
    double tLeave = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = box.min[axis], hi = box.max[axis];
        // A ray parallel to this axis hits only if its origin lies within the slab, bounds
        // included, so a flat box can still be hit from within its plane.
        if (d[axis] == 0) {
            if (o[axis] < lo || o[axis] > hi) {
                return std::nullopt;
            }
            continue;
        }
        double t0 = (lo - o[axis]) / d[axis];
        double t1 = (hi - o[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tEnter = std::max(tEnter, t0);
        tLeave = std::min(tLeave, t1);
        if (tEnter > tLeave) {
            return std::nullopt;
        }
    }
    return tEnter;
}

}  // namespace

Scene::Scene() : root_(Node::create()) {}

void Scene::updateActions(double now) {
    if (Node::nodesWithActions() == 0) {
        return;  // nothing would step, nothing would complete
    }
    std::vector<std::shared_ptr<Node>> nodes;
    collectNodes(root_, nodes);
    std::vector<std::function<void()>> completions;
    for (const auto& node : nodes) {
        node->stepActions(now, completions);
    }
    for (auto& completion : completions) {
        completion();
    }
}

std::vector<HitTestResult> Scene::hitTestWithRay(const Eigen::Vector3d& origin,
                                                 const Eigen::Vector3d& direction) const {
    std::vector<HitTestResult> hits;
    const double length = direction.norm();
    // A zero, infinite or NaN direction, or a non-finite origin, yields no hits.
    if (!(length > 0) || !std::isfinite(length) || !origin.allFinite()) {
        return hits;
    }
    const Eigen::Vector3d unit = direction / length;

    // Tree order (not drawing order) decides among hits at the same distance.
    auto items = RenderList::collect(root_);
    std::vector<std::pair<const DrawItem*, double>> found;
    for (const auto& item : items) {
        const BoundingBox& box = item.geometry->boundingBox();
        if (box.isEmpty()) {
            continue;
        }
        Eigen::Matrix4d inverse;
        bool invertible = false;
        item.worldTransform.computeInverseWithCheck(inverse, invertible);
        if (!invertible || !inverse.allFinite()) {
            continue;  // a node scaled to nothing covers no area
        }
        const Eigen::Vector3d o = (inverse * origin.homogeneous()).head<3>();
        // Only the linear part carries the direction, and it is not normalised again. For an
        // affine transform the local point o + t·d then maps to origin + t·unit, so t stays a
        // distance in world units.
        const Eigen::Vector3d d = inverse.topLeftCorner<3, 3>() * unit;
        if (auto t = enterBox(o, d, box)) {
            found.emplace_back(&item, *t);
        }
    }
    // Stable, so hits at equal distances keep tree order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [item, t] : found) {
        // HitTestResult holds a non-const node, while the render list holds const ones.
        hits.push_back({std::const_pointer_cast<Node>(item->node), origin + unit * t, t});
    }
    return hits;
}

}  // namespace scn
