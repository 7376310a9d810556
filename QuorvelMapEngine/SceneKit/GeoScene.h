#pragma once

#include "Platform/scn/Node.h"
#include "Platform/scn/Scene.h"

// The engine's walks over a scene: the per-frame update of every element and the
// clean-up when the engine view goes away. Only the root node's direct children are
// visited; nodes nested below an element belong to that element.
class GeoScene {
  public:
    // The per-frame walk with internal zoom, internal rotation and viewing angle.
    static void update(const scn::Scene& scene, float zoom, float rotation, float viewingAngle);
    // Updates every GeoNode among the direct children of `node`, in order. Children
    // added during the walk are first updated in the next frame.
    static void updatePossibleGeoNodes(float zoom, float rotation, float viewingAngle,
                                       const scn::Node& node);
    // Detaches every element among the root node's direct children.
    static void clearNodes(const scn::Scene& scene);
};
