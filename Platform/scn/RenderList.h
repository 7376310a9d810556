#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/scn/Types.h"

namespace scn {

class Geometry;
class Node;

// One node with geometry as it stands in a frame.
struct DrawItem {
    std::shared_ptr<const Node> node;
    std::shared_ptr<Geometry> geometry;
    Eigen::Matrix4d worldTransform;
    double opacity = 1;  // the node's and all its ancestors'
    std::int64_t renderingOrder = 0;
};

// The scene flattened for one frame: shared by the renderer, the depth-range fit and
// the hit test, so that all three see the same nodes.
class RenderList {
  public:
    // Every node with geometry below (and including) `root`, hidden subtrees and nodes
    // whose transform is not finite left out, in tree order (parents first).
    static std::vector<DrawItem> collect(const std::shared_ptr<const Node>& root);
    // As collect(), into `items` (cleared first; its storage is reused).
    static void collectInto(const std::shared_ptr<const Node>& root, std::vector<DrawItem>& items);
    // Stable sort by rendering order: ties keep the tree order.
    static void sortForDrawing(std::vector<DrawItem>& items);

    // Near and far distance that hold every visible item's box in front of a camera
    // with view matrix `view`; `fallback` when nothing lies in front of it.
    static std::pair<double, double> fittedDepthRange(const std::vector<DrawItem>& items,
                                                      const Eigen::Matrix4d& view,
                                                      std::pair<double, double> fallback);
};

}  // namespace scn
