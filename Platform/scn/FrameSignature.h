#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/gfx/Image.h"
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
// Pictures are compared by identity (images are immutable); the signature holds them
// weakly, which also keeps a new image from being taken for a gone one at the same
// address.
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
    bool sameImages() const;

    bool known_ = false;
    std::vector<std::uint64_t> words_;
    std::vector<std::weak_ptr<const gfx::Image>> images_;
    // The signature being taken, swapped with the kept one (their storage is reused).
    std::vector<std::uint64_t> next_;
    std::vector<std::weak_ptr<const gfx::Image>> nextImages_;
    std::vector<DrawItem> items_;
};

}  // namespace scn
