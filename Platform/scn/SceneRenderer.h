#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/cg/Color.h"
#include "Platform/gfx/Image.h"

namespace scn {

class Node;
class Scene;

// Draws a scene with OpenGL ES 2.0 into an off-screen framebuffer of its own (RGBA 8
// bits and a depth buffer) and reads frames back as images. Runs headless on Mesa's
// surfaceless platform (see GlContext). Use from one thread (the main thread).
//
// Drawing: nodes with geometry in ascending rendering order, ties in tree order
// (elements that follow each other in that order with the same look go to the driver
// as one draw, which keeps both the order and the pixels); no
// lighting (contents are shown as they are); colours and images are blended as
// premultiplied alpha, scaled by the node's inherited opacity; a material decides
// depth reading and writing and face culling; a custom program replaces the built-in
// one and gets its transforms and vertex sources by semantic and its other uniforms
// from the material's binding handlers. Faulty content (a program that does not
// compile, indices past the vertices) is skipped, reported, and never crashes.
class SceneRenderer {
  public:
    struct FrameStatistics {
        std::size_t drawCalls = 0;
        std::size_t triangles = 0;
        std::size_t skippedElements = 0;  // faulty content or failed programs
    };

    // A renderer with a framebuffer of the given size in pixels; null when OpenGL ES
    // cannot be set up, with the reason in `error`.
    static std::shared_ptr<SceneRenderer> create(int pixelWidth, int pixelHeight,
                                                 std::string* error = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    int pixelWidth() const;
    int pixelHeight() const;
    // Resizes the framebuffer (its content is lost); sizes are clamped to [0, the
    // largest the driver allows]. A 0 x 0 renderer draws nothing. A size that clamps to
    // the present one keeps the framebuffer and its content.
    void setPixelSize(int pixelWidth, int pixelHeight);

    // Names what the framebuffer holds: a new number, which no renderer of the process
    // had before, whenever its content changes (a frame drawn, the framebuffer made
    // anew). Whoever draws a frame and wants to know later whether the framebuffer
    // still holds it keeps the number its draw left.
    std::uint64_t contentIdentifier() const;

    // Shown where the scene has no background of its own. White at first.
    const cg::Color& backgroundColor() const;
    void setBackgroundColor(const cg::Color& colour);

    // Whether elements that follow each other in the drawing order with the same look
    // (picture or colour, opacity, depth use, culling) are drawn by one draw call. On
    // at first; off, every element is a draw call of its own, with the same pixels.
    bool joinsDraws() const;
    void setJoinsDraws(bool on);

    // Draws one frame of `scene` as the camera of `pointOfView` sees it. Without a
    // point of view carrying a camera only the background is drawn.
    void render(const Scene& scene, const std::shared_ptr<const Node>& pointOfView);
    // The framebuffer as an image (top row first, straight alpha) of `scale` pixels
    // per point.
    gfx::ImagePtr readPixels(double scale = 1.0) const;
    // render() then readPixels().
    gfx::ImagePtr snapshot(const Scene& scene, const std::shared_ptr<const Node>& pointOfView,
                           double scale = 1.0);

    const FrameStatistics& lastFrameStatistics() const;
    // The latest problem met while drawing (empty when none); kept until the next one.
    const std::string& lastError() const;
    // The OpenGL objects (buffers, textures, framebuffers, programs, ...) that all
    // renderers of the process hold now.
    static std::int64_t liveGlObjects();
    // The OpenGL renderer string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    static std::string rendererName();

    struct Impl;

  private:
    explicit SceneRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

using SceneRendererPtr = std::shared_ptr<SceneRenderer>;

}  // namespace scn
