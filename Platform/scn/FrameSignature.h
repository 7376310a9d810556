#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/scn/RenderList.h"

namespace scn {

class Material;
class Node;
class Scene;
class SceneRenderer;

// Everything a SceneRenderer reads to draw a frame, kept in a form that is cheap to
// compare: the framebuffer's size and background, the scene's background, the camera
// and where it stands, and for every drawn node its world transform, opacity,
// rendering order, geometry (identity and revision) and the state of its materials,
// down to the values their binding handlers give. A scene view takes it every frame
// and draws only when it differs from the one of the frame drawn last: equal
// signatures draw equal pixels, so the framebuffer already holds that frame.
//
// Pictures are compared by their identifiers, as the texture cache tells them apart
// (images are immutable): pictures cut from one sheet, which share an owner, differ,
// and so does a new picture at the address of a gone one. The renderer's framebuffer
// is not part of it: whether the framebuffer still holds the frame drawn last is the
// renderer's to say (SceneRenderer::contentIdentifier()).
class FrameSignature {
  public:
    // Takes the signature of what `renderer` would draw of `scene` from `pointOfView`
    // and keeps it; answers whether it differs from the one kept before (always true
    // after reset()).
    bool update(const Scene& scene, const std::shared_ptr<const Node>& pointOfView,
                const SceneRenderer& renderer);
    // Forgets the kept signature: the next update() answers true.
    void reset();

  private:
    void addDouble(double value);
    void addMatrix(const Eigen::Matrix4d& matrix);
    void addPointOfView(const std::shared_ptr<const Node>& pointOfView);
    void addMaterial(const Material& material, const Node& node);

    bool known_ = false;
    std::vector<std::uint64_t> words_;
    // The signature being taken, swapped with the kept one (their storage is reused).
    std::vector<std::uint64_t> next_;
    std::vector<DrawItem> items_;
};

}  // namespace scn
