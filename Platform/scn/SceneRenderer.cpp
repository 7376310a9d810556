/*
 * Renders a scene into an off-screen framebuffer with OpenGL ES 2. create() makes the shared
 * context current, queries the driver's limits, builds the four built-in programs and sizes the
 * framebuffer. Each render() flattens the scene, fits the depth range and plans every element
 * before any draw: streamable built-in elements go into one clip-space vertex stream, the rest
 * become direct draws. It then uploads the stream and replays the plan through the GL state cache.
 * Failures are not thrown; they land in lastError and either end the frame early or skip an
 * element.
 */
#include "Platform/scn/SceneRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/rt/UniqueIdentifier.h"
#include "Platform/scn/Camera.h"
#include "Platform/scn/Geometry.h"
#include "Platform/scn/GlContext.h"
#include "Platform/scn/Node.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/UniformBinding.h"
#include "Platform/scn/gl/BuiltinProgram.h"
#include "Platform/scn/gl/DrawList.h"
#include "Platform/scn/gl/DrawPlan.h"
#include "Platform/scn/gl/GlStateCache.h"
#include "Platform/scn/gl/MeshCache.h"
#include "Platform/scn/gl/OffscreenFramebuffer.h"
#include "Platform/scn/gl/ProgramCache.h"
#include "Platform/scn/gl/RasterState.h"
#include "Platform/scn/gl/StreamBuffer.h"
#include "Platform/scn/gl/TextureCache.h"

namespace scn {

namespace {

// What the driver offers, asked once.
struct DriverLimits {
    // These values stand until query() sets them from the driver.
    bool uintIndices = false;
    bool depth24 = false;
    GLint maxTextureSize = 2048;
    GLint maxFramebufferSize = 2048;
    GLint vertexAttributes = 8;

    static DriverLimits query(const GlContext& gl) {
        DriverLimits limits;
        limits.uintIndices = gl.hasExtension("GL_OES_element_index_uint");
        limits.depth24 = gl.hasExtension("GL_OES_depth24");
        GLint renderbufferSize = 0;
        GLint viewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.maxTextureSize);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limits.vertexAttributes);
        // The framebuffer must fit a texture, a renderbuffer and the viewport at once, so its side
        // is the least of the four limits. Example: texture 4096, renderbuffer 8192 and viewport
        // 4096 × 2048 give 2048.
        limits.maxFramebufferSize =
            std::min({limits.maxTextureSize, renderbufferSize, viewport[0], viewport[1]});
        return limits;
    }
};

// Gives one bit per attribute location the state cache tracks, e.g. location 3 gives 0b1000.
// Negative or larger locations give 0, which also keeps the shift in range.
std::uint32_t attributeBit(GLint location) {
    return location >= 0 && static_cast<GLuint>(location) < gl::GlStateCache::kTrackedAttributes
               ? 1u << location
               : 0u;
}

// The colour the built-in program multiplies with: the material's colour (white for
// pictures and for no contents), premultiplied, times the node's opacity.
std::array<float, 4> drawnColour(const Material& material, double nodeOpacity) {
    const auto opacity = static_cast<float>(nodeOpacity);
    const auto& diffuse = material.diffuse();
    const auto* image = std::get_if<gfx::ImagePtr>(&diffuse);
    // A picture's texels are used as they are, so only the opacity scales them, in all four
    // channels. A null picture counts as no contents and falls through to white.
    if (image && *image) {
        return {opacity, opacity, opacity, opacity};
    }
    cg::Color c = cg::Color::white();
    if (const auto* colour = std::get_if<cg::Color>(&diffuse)) {
        c = *colour;
    }
    // Premultiplied: colour (1, 0.5, 0) with alpha 0.5 at node opacity 0.5 gives a = 0.25 and the
    // result (0.25, 0.125, 0, 0.25).
    const auto a = static_cast<float>(c.alpha) * opacity;
    return {static_cast<float>(c.red) * a, static_cast<float>(c.green) * a,
            static_cast<float>(c.blue) * a, a};
}

}  // namespace

// Draws one frame from the scene: the draw list in drawing order, planned first (small
// elements of the built-in program carried into clip space and joined into as few
// draws as the drawing order allows), then drawn, each draw with the state its
// material asks for. The GL state cache makes the remaining draws pay only for the
// state that really changes.
struct SceneRenderer::Impl {
    // The programs of one kind of draw: plain colour, or a picture times a colour.
    struct Programs {
        gl::BuiltinProgram colour;
        gl::BuiltinProgram texture;
        gl::BuiltinProgram& forImage(bool textured) { return textured ? texture : colour; }
    };

    // The transforms of one item: the camera's, shared by all, and the item's own.
    struct Transforms {
        Eigen::Matrix4d view;
        Eigen::Matrix4d projection;
        Eigen::Matrix4d viewProjection;
        Eigen::Matrix4d model;
        // Multiplied by each item's own determinant in planItem and passed to RasterState::of.
        double viewDeterminant = 1;  // of the view's 3 x 3 part
    };

    // Members are built in declaration order, so the state cache exists before the framebuffer and
    // the caches that are handed it here.
    Impl(GlContext& context, const DriverLimits& driver, Programs modelSpace, Programs clipSpace)
        : gl(context),
          limits(driver),
          builtin(std::move(modelSpace)),
          streamed(std::move(clipSpace)),
          framebuffer(state, driver.depth24),
          meshes(state, driver.uintIndices),
          textures(state, driver.maxTextureSize),
          programs(state),
          stream(state) {
        // A negative count from the driver becomes 0 before the unsigned cast.
        state.setAttributeCount(static_cast<GLuint>(std::max(driver.vertexAttributes, 0)));
    }

    GlContext& gl;
    DriverLimits limits;
    // Must stay declared before the members that take it in the constructor.
    gl::GlStateCache state;
    Programs builtin;   // for draws of one element in its own space
    Programs streamed;  // for draws from the frame's clip-space stream
    gl::OffscreenFramebuffer framebuffer;
    gl::MeshCache meshes;
    gl::TextureCache textures;
    gl::ProgramCache programs;
    gl::DrawList drawList;
    gl::DrawPlan plan;
    gl::StreamBuffer stream;
    // The clear colour for scenes that set no background of their own.
    cg::Color background = cg::Color::white();
    FrameStatistics statistics;
    std::string lastError;
    // Kept across frames and resized to the current item count, so each drawing position carries
    // its hint into the next frame.
    std::vector<gl::MeshCache::Hint> meshHints;  // by place in the drawing order
    // Renewed by resize and render; contentIdentifier exposes it so readers can tell whether the
    // pixels may have changed.
    rt::UniqueIdentifier content;                // of what the framebuffer holds

    bool makeCurrent();
    void resize(int w, int h);
    void render(const Scene& scene, const std::shared_ptr<const Node>& pointOfView);
    void drawFrame(const Scene& scene, const std::shared_ptr<const Node>& pointOfView);
    void clear(const cg::Color& colour);
    void planItem(std::uint32_t index, gl::MeshCache::Hint& hint, const Transforms& t);
    void drawStreamed(const gl::DrawPlan::StreamedDraw& draw);
    void drawDirect(const gl::DrawPlan::DirectDraw& draw, Transforms& t);
    bool useBuiltin(const DrawItem& item, const gl::Mesh& mesh, const gl::Mesh::Element& element,
                    const Material& material, const Transforms& t);
    bool useCustomProgram(const DrawItem& item, const gl::Mesh& mesh,
                          const gl::Mesh::Element& element, const Material& material,
                          const Transforms& t);
    void bindSource(GLint location, const gl::Mesh& mesh, const gl::Mesh::Element& element,
                    Semantic semantic, std::uint32_t& used);
    gfx::ImagePtr readPixels(double scale);
    void fail(std::string message) { lastError = std::move(message); }
};

bool SceneRenderer::Impl::makeCurrent() {
    if (gl.makeCurrent()) {
        return true;
    }
    fail("The OpenGL ES context cannot be made current on this thread");
    return false;
}

void SceneRenderer::Impl::resize(int w, int h) {
    // Compared once clamped: a view larger than the driver allows asks for its size at
    // every layout, and a framebuffer made anew each time would lose the frame it holds.
    w = std::clamp(w, 0, limits.maxFramebufferSize);
    h = std::clamp(h, 0, limits.maxFramebufferSize);
    // A zero-sized framebuffer counts as usable, so a repeated zero size does nothing. An
    // incomplete framebuffer of the same size is built again.
    const bool usable = framebuffer.isComplete() || w == 0 || h == 0;
    if (w == framebuffer.width() && h == framebuffer.height() && usable) {
        return;
    }
    if (!makeCurrent()) {
        return;
    }
    // Renewed before resizing, since the old pixels are gone even if the new framebuffer fails.
    content.renew();
    if (!framebuffer.resize(w, h)) {
        fail("The off-screen framebuffer is incomplete");
    }
}

void SceneRenderer::Impl::clear(const cg::Color& bg) {
    framebuffer.bind();
    // Depth writes must be on, or glClear leaves the depth buffer as it was.
    state.depthMask = true;
    // Premultiplied to match the frame's blend function (one, one minus source alpha). Example:
    // red at alpha 0.5 clears to (0.5, 0, 0, 0.5).
    state.clearColor = {static_cast<float>(bg.red * bg.alpha),
                        static_cast<float>(bg.green * bg.alpha),
                        static_cast<float>(bg.blue * bg.alpha), static_cast<float>(bg.alpha)};
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::Impl::bindSource(GLint location, const gl::Mesh& mesh,
                                     const gl::Mesh::Element& element, Semantic semantic,
                                     std::uint32_t& used) {
    // A negative location is an attribute the program does not use.
    if (location < 0) {
        return;
    }
    if (const auto* source = mesh.source(element, semantic)) {
        state.setAttributeArray(static_cast<GLuint>(location), source->buffer->buffer.get(),
                                source->components);
        // Only locations fed from an array enter the mask later passed to
        // disableAttributeArraysExcept.
        used |= attributeBit(location);
    } else {
        // No such data: a constant (0, 0, 0, 1) for every vertex.
        state.setAttributeConstant(static_cast<GLuint>(location), 0, 0, 0, 1);
    }
}

bool SceneRenderer::Impl::useBuiltin(const DrawItem& item, const gl::Mesh& mesh,
                                     const gl::Mesh::Element& element, const Material& material,
                                     const Transforms& t) {
    const auto& diffuse = material.diffuse();
    const auto* image = std::get_if<gfx::ImagePtr>(&diffuse);
    // A null picture draws with the plain-colour program.
    const bool textured = image && *image;
    gl::BuiltinProgram& program = builtin.forImage(textured);
    state.program = program.name();
    std::uint32_t used = 0;
    bindSource(program.positionLocation(), mesh, element, Semantic::Vertex, used);
    bindSource(program.textureCoordinateLocation(), mesh, element, Semantic::TextureCoordinate,
               used);
    state.disableAttributeArraysExcept(used);
    // The product is formed in double and cast to float once.
    const Eigen::Matrix4f mvp = (t.viewProjection * t.model).cast<float>();
    program.setModelViewProjection(mvp.data());
    if (textured) {
        textures.bind(*image);
    }
    program.setColour(drawnColour(material, item.opacity));
    return true;
}

bool SceneRenderer::Impl::useCustomProgram(const DrawItem& item, const gl::Mesh& mesh,
                                           const gl::Mesh::Element& element,
                                           const Material& material, const Transforms& t) {
    std::string error;
    // A null result with an empty message records no new error. Either way the element is skipped,
    // and drawDirect counts it.
    gl::LinkedProgram* linked = programs.programFor(material.program(), error);
    if (!linked) {
        if (!error.empty()) {
            fail(error);
        }
        return false;
    }
    state.program = linked->program->name();
    std::uint32_t used = 0;
    for (const auto& [semantic, location] : linked->attributes) {
        bindSource(location, mesh, element, semantic, used);
    }
    state.disableAttributeArraysExcept(used);
    for (const auto& [semantic, location] : linked->transforms) {
        Eigen::Matrix4d value;
        switch (semantic) {
            case Semantic::ModelTransform:
                value = t.model;
                break;
            case Semantic::ViewTransform:
                value = t.view;
                break;
            case Semantic::ProjectionTransform:
                value = t.projection;
                break;
            case Semantic::ModelViewTransform:
                value = t.view * t.model;
                break;
            // Any other transform semantic gets model-view-projection.
            default:
                value = t.viewProjection * t.model;
                break;
        }
        const Eigen::Matrix4f f = value.cast<float>();
        glUniformMatrix4fv(location, 1, GL_FALSE, f.data());
    }
    // A copy: a handler may change the material's handlers while they are called.
    const auto handlers = material.bindingHandlers();
    for (const auto& [symbol, handler] : handlers) {
        // A uniform the program does not use has no location: nothing to bind.
        if (const GLint location = linked->uniformLocation(symbol); location >= 0) {
            // Each handler runs while this program is in use and receives the symbol, its location
            // and the item's node.
            UniformBinding binding(symbol, location, *item.node);
            handler(binding);
        }
    }
    return true;
}

void SceneRenderer::Impl::planItem(std::uint32_t index, gl::MeshCache::Hint& hint,
                                   const Transforms& t) {
    const DrawItem& item = drawList.items()[index];
    // Fully transparent items are neither planned nor drawn, and their mesh is not looked up.
    if (item.opacity <= 0) {
        return;
    }
    const gl::Mesh& mesh = meshes.meshFor(item.geometry, hint);
    // A shared default material for geometry that has none, created once on first use.
    static const MaterialPtr fallback = Material::create();
    const auto& materials = item.geometry->materials();
    // The determinant of view times model is the product of theirs.
    const double determinant =
        t.viewDeterminant * item.worldTransform.topLeftCorner<3, 3>().determinant();
    std::optional<Eigen::Matrix4f> modelViewProjection;  // once an element needs it
    for (std::size_t i = 0; i < mesh.elements.size(); ++i) {
        const gl::Mesh::Element& element = mesh.elements[i];
        // A faulty element is counted and reported on every frame it is planned, then left out.
        if (!element.fault.empty()) {
            ++statistics.skippedElements;
            fail(element.fault);
            continue;
        }
        if (element.count == 0 || mesh.vertexCount == 0) {
            continue;
        }
        // Materials repeat over the elements. Example: three elements with two materials use
        // materials 0, 1 and 0.
        const MaterialPtr& material =
            materials.empty() ? fallback : materials[i % materials.size()];
        const auto raster = gl::RasterState::of(*material, determinant);
        // Elements with a custom program, and elements that cannot be streamed, are drawn in place
        // from their own buffers.
        if (material->program() || !element.streamable) {
            plan.addDirect({index, &mesh, static_cast<std::uint32_t>(i), material, raster});
            continue;
        }
        // Computed at most once per item, and only if one of its elements is streamed.
        if (!modelViewProjection) {
            modelViewProjection = (t.viewProjection * item.worldTransform).cast<float>();
        }
        const auto* image = std::get_if<gfx::ImagePtr>(&material->diffuse());
        static const gfx::ImagePtr noImage;
        plan.addStreamed(element, *modelViewProjection, image ? *image : noImage,
                         drawnColour(*material, item.opacity), raster);
    }
}

void SceneRenderer::Impl::drawStreamed(const gl::DrawPlan::StreamedDraw& draw) {
    draw.look.raster.applyTo(state);
    const bool textured = draw.look.image != nullptr;
    gl::BuiltinProgram& program = streamed.forImage(textured);
    state.program = program.name();
    // Each stream vertex is interleaved: four floats of clip-space position at offset 0, then two
    // floats of texture coordinate at an offset of four floats.
    constexpr auto stride = static_cast<GLsizei>(gl::DrawPlan::kFloatsPerVertex * sizeof(float));
    std::uint32_t used = 0;
    if (const GLint location = program.positionLocation(); location >= 0) {
        state.setAttributeArray(static_cast<GLuint>(location), stream.name(), 4, stride, 0);
        used |= attributeBit(location);
    }
    if (const GLint location = program.textureCoordinateLocation(); location >= 0) {
        state.setAttributeArray(static_cast<GLuint>(location), stream.name(), 2, stride,
                                4 * sizeof(float));
        used |= attributeBit(location);
    }
    state.disableAttributeArraysExcept(used);
    if (textured) {
        textures.bind(draw.look.image);
    }
    program.setColour(draw.look.colour);
    // first and count index into the stream uploaded in drawFrame.
    glDrawArrays(GL_TRIANGLES, draw.first, draw.count);
    ++statistics.drawCalls;
    statistics.triangles += draw.triangles;
}

void SceneRenderer::Impl::drawDirect(const gl::DrawPlan::DirectDraw& draw, Transforms& t) {
    const DrawItem& item = drawList.items()[draw.item];
    const gl::Mesh::Element& element = draw.mesh->elements[draw.element];
    const Material& material = *draw.material;
    // Written into the shared transforms so the program helpers read this item's model matrix.
    t.model = item.worldTransform;
    draw.raster.applyTo(state);
    const bool ready = material.program() ? useCustomProgram(item, *draw.mesh, element, material, t)
                                          : useBuiltin(item, *draw.mesh, element, material, t);
    // Only a custom program can fail here; useBuiltin always returns true. The element is then
    // left undrawn and counted as skipped.
    if (!ready) {
        ++statistics.skippedElements;
        return;
    }
    // Indexed elements draw from the start of their bound index buffer; the others draw their
    // vertices in order from 0.
    if (element.buffer) {
        state.elementArrayBuffer = element.buffer->buffer.get();
        glDrawElements(element.mode, element.count, element.indexType, nullptr);
    } else {
        glDrawArrays(element.mode, 0, element.count);
    }
    ++statistics.drawCalls;
    statistics.triangles += element.primitives;
}

void SceneRenderer::Impl::render(const Scene& scene,
                                 const std::shared_ptr<const Node>& pointOfView) {
    // Reset before anything else, so a frame that fails early reports zero draws.
    statistics = FrameStatistics{};
    if (!makeCurrent()) {
        return;
    }
    // Renewed before drawing, whether or not drawFrame gets past its early returns.
    content.renew();
    drawFrame(scene, pointOfView);
    // Nothing presents our framebuffer, so nothing else tells the driver that a frame is
    // complete: it queues the work of every frame that is not read back, with a copy of
    // each frame's streamed vertices and each orphaned buffer, and never lets go of it.
    // A flush hands the frame over without waiting for it.
    glFlush();
}

void SceneRenderer::Impl::drawFrame(const Scene& scene,
                                    const std::shared_ptr<const Node>& pointOfView) {
    // Another renderer may have used the shared context since the last frame.
    state.forgetAll();
    // The sweeps run before the framebuffer check, so they happen even on frames that draw
    // nothing.
    meshes.sweep();
    textures.sweep();
    programs.sweep();
    // An incomplete framebuffer is not even cleared; resize has already recorded the error.
    if (!framebuffer.isComplete()) {
        return;
    }
    clear(scene.background().value_or(background));

    const auto camera = pointOfView ? pointOfView->camera() : nullptr;
    if (!camera) {
        fail("No point of view with a camera: only the background is drawn");
        return;
    }
    Transforms t;
    bool invertible = false;
    // The view matrix is the inverse of the point of view's world transform. A singular or
    // non-finite one ends the frame after the clear.
    pointOfView->worldTransform().computeInverseWithCheck(t.view, invertible);
    if (!invertible || !t.view.allFinite()) {
        fail("The point of view has no usable transform");
        return;
    }
    drawList.collect(scene.rootNode());
    const auto& items = drawList.items();
    // With automatic adjustment the range is fitted to the collected items, falling back to 1 to
    // 100 when nothing lies in front of the camera.
    auto [zNear, zFar] = camera->automaticallyAdjustsZRange()
                             ? RenderList::fittedDepthRange(items, t.view, {1.0, 100.0})
                             : std::pair{camera->zNear(), camera->zFar()};
    // The aspect ratio is the framebuffer's width over its height.
    t.projection =
        camera->projectionMatrix(double(framebuffer.width()) / framebuffer.height(), zNear, zFar);
    t.viewProjection = t.projection * t.view;
    t.viewDeterminant = t.view.topLeftCorner<3, 3>().determinant();

    // Planned whole before the first draw: a frame draws the materials it began with,
    // even where a binding handler changes them on the way.
    const auto& order = drawList.drawingOrder();
    meshHints.resize(order.size());
    plan.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Each drawing-order slot keeps its own mesh hint.
        planItem(order[i], meshHints[i], t);
    }
    plan.dropUnreadDepthWrites();
    // Uploaded once, after every item is planned and before the first draw reads from it.
    stream.upload(plan.stream());

    // Premultiplied-alpha blending for every draw, matching drawnColour and the clear colour.
    state.blend = true;
    state.blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    for (const auto& step : plan.steps()) {
        if (const auto* streamedDraw = std::get_if<gl::DrawPlan::StreamedDraw>(&step)) {
            drawStreamed(*streamedDraw);
        } else {
            drawDirect(std::get<gl::DrawPlan::DirectDraw>(step), t);
        }
    }
    plan.clear();      // holds materials and pictures
    drawList.clear();  // the nodes are the scene's, not the renderer's
    state.depthMask = true;
    // glGetError returns one pending error code per call; that code is shown as four hex digits.
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", error);
        fail(std::string("OpenGL reported error ") + code + " while drawing");
    }
}

gfx::ImagePtr SceneRenderer::Impl::readPixels(double scale) {
    std::vector<gfx::Rgba8> pixels;
    // If the context cannot be made current, nothing is read.
    if (gl.makeCurrent()) {
        state.forgetAll();
        pixels = framebuffer.readPixels();
    }
    // Padded or cut to width × height entries, so the image always matches the framebuffer's size
    // whatever the read returned.
    pixels.resize(static_cast<std::size_t>(framebuffer.width()) *
                  static_cast<std::size_t>(framebuffer.height()));
    return gfx::Image::create(framebuffer.width(), framebuffer.height(), std::move(pixels), scale);
}

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SceneRenderer::~SceneRenderer() {
    // The GPU objects go with their owners; they need the context current.
    impl_->gl.makeCurrent();
}

std::shared_ptr<SceneRenderer> SceneRenderer::create(int pixelWidth, int pixelHeight,
                                                     std::string* error) {
    // Receives the failure message from the context or from a built-in program.
    std::string failure;
    GlContext* gl = GlContext::shared(&failure);
    if (!gl || !gl->makeCurrent()) {
        // error may be null; a message is written only when it is given.
        if (error) {
            *error = failure.empty() ? "The OpenGL ES context cannot be made current on this thread"
                                     : failure;
        }
        return nullptr;
    }
    const DriverLimits limits = DriverLimits::query(*gl);
    std::optional<gl::BuiltinProgram> built[4];
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i selects a textured program and bit 1 clip-space positions. So built[0] and
        // built[1] serve single-element draws in model space, and built[2] and built[3] serve the
        // stream.
        built[i] = gl::BuiltinProgram::build(
            {.textured = (i & 1) != 0, .clipSpacePositions = (i & 2) != 0}, failure);
        if (!built[i]) {
            if (error) {
                *error = "The built-in program failed: " + failure;
            }
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>(*gl, limits,
                                       Impl::Programs{std::move(*built[0]), std::move(*built[1])},
                                       Impl::Programs{std::move(*built[2]), std::move(*built[3])});
    // A framebuffer that cannot be completed does not fail creation. It is left in lastError, and
    // later frames draw nothing.
    impl->resize(pixelWidth, pixelHeight);
    return std::shared_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

int SceneRenderer::pixelWidth() const {
    return impl_->framebuffer.width();
}
int SceneRenderer::pixelHeight() const {
    return impl_->framebuffer.height();
}

void SceneRenderer::setPixelSize(int pixelWidth, int pixelHeight) {
    impl_->resize(pixelWidth, pixelHeight);
}

std::uint64_t SceneRenderer::contentIdentifier() const {
    // Changes after each resize and render, so comparing values tells a caller whether readPixels
    // may give new pixels.
    return impl_->content.value();
}

bool SceneRenderer::joinsDraws() const {
    return impl_->plan.joinsDraws();
}
void SceneRenderer::setJoinsDraws(bool on) {
    impl_->plan.setJoinsDraws(on);
}

const cg::Color& SceneRenderer::backgroundColor() const {
    return impl_->background;
}
void SceneRenderer::setBackgroundColor(const cg::Color& colour) {
    impl_->background = colour;
}

void SceneRenderer::render(const Scene& scene, const std::shared_ptr<const Node>& pointOfView) {
    impl_->render(scene, pointOfView);
}

gfx::ImagePtr SceneRenderer::readPixels(double scale) const {
    return impl_->readPixels(scale);
}

gfx::ImagePtr SceneRenderer::snapshot(const Scene& scene,
                                      const std::shared_ptr<const Node>& pointOfView,
                                      double scale) {
    // Draws and reads back in one call. After a failed frame the read still returns an image of
    // the framebuffer's size.
    render(scene, pointOfView);
    return readPixels(scale);
}

const SceneRenderer::FrameStatistics& SceneRenderer::lastFrameStatistics() const {
    return impl_->statistics;
}

const std::string& SceneRenderer::lastError() const {
    return impl_->lastError;
}

std::int64_t SceneRenderer::liveGlObjects() {
    // A relaxed load: the count is not ordered with any other memory operation.
    return gl::liveObjectNames.load(std::memory_order_relaxed);
}

std::string SceneRenderer::rendererName() {
    GlContext* gl = GlContext::shared();
    // Empty when no shared context exists.
    return gl ? gl->rendererName() : std::string();
}

}  // namespace scn
