/*
 * Builds a frame's signature as a flat list of 64-bit words in next_: the framebuffer size and
 * background come first, then the point of view, then every collected draw item with its geometry,
 * transform and materials. Material binding handlers append their values through a recording
 * UniformBinding. update() compares the new list with the kept words_ and then swaps the two, so
 * the storage of both vectors is reused. Variable-length parts of the list are preceded by a count
 * or a tag word.
 */
#include "Platform/scn/FrameSignature.h"

#include <bit>

#include "Platform/gfx/Image.h"
#include "Platform/scn/Camera.h"
#include "Platform/scn/Geometry.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Node.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/SceneRenderer.h"
#include "Platform/scn/UniformBinding.h"

namespace scn {

void FrameSignature::addDouble(double value) {
    // Bit patterns: a NaN equals itself, so a scene holding one still counts as unchanged.
    next_.push_back(std::bit_cast<std::uint64_t>(value));
}

// Appends all 16 entries in Eigen's storage order, which is column-major by default.
void FrameSignature::addMatrix(const Eigen::Matrix4d& matrix) {
    for (int i = 0; i < 16; ++i) {
        addDouble(matrix.data()[i]);
    }
}

void FrameSignature::addPointOfView(const std::shared_ptr<const Node>& pointOfView) {
    // A missing node and a node without a camera both give the single word 0.
    const auto& camera = pointOfView ? pointOfView->camera() : nullptr;
    if (!camera) {
        next_.push_back(0);
        return;
    }
    next_.push_back(1);
    addDouble(camera->fieldOfView());
    addDouble(camera->zNear());
    addDouble(camera->zFar());
    next_.push_back(camera->automaticallyAdjustsZRange());
    addMatrix(pointOfView->worldTransform());
}

void FrameSignature::addMaterial(const Material& material, const Node& node) {
    const auto& diffuse = material.diffuse();
    // The variant index comes first (0 nothing, 1 colour, 2 image), so switching between kinds
    // changes the signature even when the words after it happen to match.
    next_.push_back(diffuse.index());
    if (const auto* colour = std::get_if<cg::Color>(&diffuse)) {
        addDouble(colour->red);
        addDouble(colour->green);
        addDouble(colour->blue);
        addDouble(colour->alpha);
    } else if (const auto* image = std::get_if<gfx::ImagePtr>(&diffuse)) {
        // 0 for none: identifiers start at 1.
        next_.push_back(*image ? (*image)->identifier() : 0);
    }
    next_.push_back(material.readsFromDepthBuffer());
    next_.push_back(material.writesToDepthBuffer());
    next_.push_back(material.isDoubleSided());
    next_.push_back(static_cast<std::uint64_t>(material.transparencyMode()));
    const auto& program = material.program();
    // Without a program the handlers are neither run nor recorded; the single 0 ends the
    // material's words.
    if (!program) {
        next_.push_back(0);
        return;
    }
    next_.push_back(program->identifier());
    next_.push_back(program->revision());
    // A copy: a handler may change the material's handlers while they are called.
    const auto handlers = material.bindingHandlers();
    next_.push_back(handlers.size());
    for (const auto& [symbol, handler] : handlers) {
        // Each symbol enters as its hash; the handler's binding then receives next_ and records
        // into the same list right after it.
        next_.push_back(std::hash<std::string>{}(symbol));
        auto binding = UniformBinding::recording(symbol, node, next_);
        handler(binding);
    }
}

bool FrameSignature::update(const Scene& scene, const std::shared_ptr<const Node>& pointOfView,
                            const SceneRenderer& renderer) {
    next_.clear();
    next_.push_back(static_cast<std::uint64_t>(renderer.pixelWidth()));
    next_.push_back(static_cast<std::uint64_t>(renderer.pixelHeight()));
    const cg::Color background = scene.background().value_or(renderer.backgroundColor());
    addDouble(background.red);
    addDouble(background.green);
    addDouble(background.blue);
    addDouble(background.alpha);
    addPointOfView(pointOfView);

    // RenderList fills items_, a member reused across calls for its storage.
    RenderList::collectInto(scene.rootNode(), items_);
    next_.push_back(items_.size());
    for (const DrawItem& item : items_) {
        next_.push_back(item.geometry->identifier());
        next_.push_back(item.geometry->revision());
        addMatrix(item.worldTransform);
        addDouble(item.opacity);
        next_.push_back(static_cast<std::uint64_t>(item.renderingOrder));
        const auto& materials = item.geometry->materials();
        next_.push_back(materials.size());
        for (const auto& material : materials) {
            addMaterial(*material, *item.node);
        }
    }
    items_.clear();  // the nodes are the scene's

    // While nothing is kept (first call or after reset()) the answer is true whatever the words
    // are.
    const bool changed = !known_ || next_ != words_;
    // After the swap next_ holds the old words; it is cleared at the start of the next update().
    words_.swap(next_);
    known_ = true;
    return changed;
}

void FrameSignature::reset() {
    known_ = false;
    words_.clear();
}

}  // namespace scn
