#pragma once

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "Platform/scn/gl/GlState.h"

namespace scn::gl {

namespace state {
struct DepthTest {
    using Value = bool;
    static void apply(bool on);
};
struct DepthFunc {
    using Value = GLenum;
    static void apply(GLenum func);
};
struct DepthMask {
    using Value = bool;
    static void apply(bool on);
};
struct CullFace {
    using Value = bool;
    static void apply(bool on);
};
struct FrontFace {
    using Value = GLenum;
    static void apply(GLenum face);
};
struct Blend {
    using Value = bool;
    static void apply(bool on);
};
struct BlendFunc {
    using Value = std::array<GLenum, 2>;
    static void apply(const Value& factors);
};
struct ClearColor {
    using Value = std::array<float, 4>;
    static void apply(const Value& rgba);
};
struct Viewport {
    using Value = std::array<GLint, 4>;
    static void apply(const Value& box);
};
struct BoundFramebuffer {
    using Value = GLuint;
    static void apply(GLuint name);
};
struct UsedProgram {
    using Value = GLuint;
    static void apply(GLuint name);
};
struct ArrayBuffer {
    using Value = GLuint;
    static void apply(GLuint name);
};
struct ElementArrayBuffer {
    using Value = GLuint;
    static void apply(GLuint name);
};
struct ActiveTexture {
    using Value = GLenum;
    static void apply(GLenum unit);
};
struct BoundTexture2D {
    using Value = GLuint;
    static void apply(GLuint name);
};
struct PixelStore {
    using Value = GLint;
};
struct UnpackAlignment : PixelStore {
    static void apply(GLint alignment);
};
struct PackAlignment : PixelStore {
    static void apply(GLint alignment);
};
}  // namespace state

// The OpenGL state one renderer draws with, each piece set only when it changes. Only
// texture unit 0 is used. Vertex attribute arrays are tracked per location: whether
// the array is on and which buffer and layout it reads.
class GlStateCache {
  public:
    static constexpr GLuint kTrackedAttributes = 32;

    struct AttributeLayout {
        GLuint buffer = 0;
        GLint components = 0;
        GLsizei stride = 0;
        std::uintptr_t offset = 0;
        bool operator==(const AttributeLayout&) const = default;
    };

    GlState<state::DepthTest> depthTest;
    GlState<state::DepthFunc> depthFunc;
    GlState<state::DepthMask> depthMask;
    GlState<state::CullFace> cullFace;
    GlState<state::FrontFace> frontFace;
    GlState<state::Blend> blend;
    GlState<state::BlendFunc> blendFunc;
    GlState<state::ClearColor> clearColor;
    GlState<state::Viewport> viewport;
    GlState<state::BoundFramebuffer> framebuffer;
    GlState<state::UsedProgram> program;
    GlState<state::ArrayBuffer> arrayBuffer;
    GlState<state::ElementArrayBuffer> elementArrayBuffer;
    GlState<state::ActiveTexture> activeTexture;
    GlState<state::BoundTexture2D> texture2D;
    GlState<state::UnpackAlignment> unpackAlignment;
    GlState<state::PackAlignment> packAlignment;

    // Points attribute `location` at `buffer` (`components` floats per vertex, tightly
    // packed unless `stride` bytes apart, the first at byte `offset`) and turns its
    // array on.
    void setAttributeArray(GLuint location, GLuint buffer, GLint components, GLsizei stride = 0,
                           std::uintptr_t offset = 0);
    // Turns the array off: the attribute reads one constant value instead.
    void setAttributeConstant(GLuint location, float x, float y, float z, float w);
    // Turns off every array whose location is not in `keep` (one bit per location).
    void disableAttributeArraysExcept(std::uint32_t keep);
    // The driver's number of attribute locations (GL_MAX_VERTEX_ATTRIBS); only those
    // are touched.
    void setAttributeCount(GLuint count) { attributeCount_ = std::min(count, kTrackedAttributes); }

    // Forgets everything: the next assignment of each piece reaches the driver.
    void forgetAll();

  private:
    GLuint attributeCount_ = 8;  // the least a driver offers
    std::uint32_t enabledArrays_ = 0;
    std::uint32_t knownArrays_ = 0;  // locations whose enabled bit is known
    std::array<AttributeLayout, kTrackedAttributes> layouts_{};
    std::uint32_t knownLayouts_ = 0;
};

}  // namespace scn::gl
