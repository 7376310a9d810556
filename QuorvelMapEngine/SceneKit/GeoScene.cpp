/*
 * Drives the per-frame update and the detach-all clean-up over the scene's map elements. Both walk
 * only the root node's direct children, picking out GeoNodes by dynamic cast and leaving other
 * nodes alone; deeper nodes are not visited.
 */
#include "QuorvelMapEngine/SceneKit/GeoScene.h"

#include <vector>

#include "QuorvelMapEngine/SceneKit/GeoNode.h"

void GeoScene::update(const scn::Scene& scene, float zoom, float rotation, float viewingAngle) {
    updatePossibleGeoNodes(zoom, rotation, viewingAngle, *scene.rootNode());
}

void GeoScene::updatePossibleGeoNodes(float zoom, float rotation, float viewingAngle,
                                      const scn::Node& node) {
    // A snapshot: an update may add nodes under the root (tiles) or take itself out.
    const std::vector<scn::NodePtr> children = node.childNodes();
    for (const auto& child : children) {
        if (auto* element = dynamic_cast<GeoNode*>(child.get())) {
            element->update(zoom, rotation, viewingAngle);
        }
    }
}

void GeoScene::clearNodes(const scn::Scene& scene) {
    // Copied first, because clearEverything() removes each element from this very child list.
    const std::vector<scn::NodePtr> children = scene.rootNode()->childNodes();
    for (const auto& child : children) {
        if (auto* element = dynamic_cast<GeoNode*>(child.get())) {
            element->clearEverything();
        }
    }
}
