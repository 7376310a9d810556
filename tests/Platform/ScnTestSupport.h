#pragma once

#include <cmath>
#include <memory>

#include "Platform/scn/Camera.h"
#include "Platform/scn/Node.h"

namespace scn::testing {

// A camera node at (0, 0, distance) looking down the z axis at the origin.
inline std::shared_ptr<Node> cameraLookingDown(double distance) {
    auto node = Node::create();
    node->setCamera(Camera::create());
    node->setPosition(Vector3(0, 0, static_cast<float>(distance)));
    return node;
}

// The height of the area a 60 degree camera sees at `distance`.
inline double visibleHeight(double distance) {
    return 2 * distance * std::tan(M_PI / 6);
}

}  // namespace scn::testing
