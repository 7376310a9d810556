#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/scn/Node.h"

namespace scn {

// One node under a ray, as the hit test reports it.
struct HitTestResult {
    std::shared_ptr<Node> node;
    // Where the ray enters the node's box (the ray's origin when it starts inside).
    Eigen::Vector3d worldCoordinates;
    // Distance from the ray's origin to that point, in world units.
    double distance = 0;
};

// A scene graph: a root node and an optional background colour that covers the
// host's own background.
class Scene {
  public:
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
    Scene();

    const std::shared_ptr<Node>& rootNode() const { return root_; }

    const std::optional<cg::Color>& background() const { return background_; }
    void setBackground(std::optional<cg::Color> colour) { background_ = colour; }

    // Advances the actions of every node of the tree to time `now` (seconds on the
    // main run loop's clock); completions run after all nodes have stepped, so they
    // may change the tree freely.
    void updateActions(double now);

    // Every node with geometry whose bounding box (in the node's own space, carried
    // into the world by its transform) the ray crosses, nearest first; ties keep the
    // tree order. Hidden nodes and their subtrees are not hit; flat geometry (planes,
    // shapes) is hit. `direction` need not be normalised.
    std::vector<HitTestResult> hitTestWithRay(const Eigen::Vector3d& origin,
                                              const Eigen::Vector3d& direction) const;

  private:
    std::shared_ptr<Node> root_;
    std::optional<cg::Color> background_;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace scn
