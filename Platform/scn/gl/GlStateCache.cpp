/*
 * Turns each tracked piece of state into its single driver call, and keeps per-location bit masks
 * for the vertex attribute arrays, so that a draw can restate its whole attribute setup and reach
 * the driver only for what changed. Three 32-bit masks use one bit per location: enabledArrays_
 * says an array is on, knownArrays_ says that bit can be trusted, and knownLayouts_ says layouts_
 * holds the location's last pointer setup. Locations at or above kTrackedAttributes are never
 * remembered and always reach the driver. forgetAll clears every mask along with each GlState.
 */
#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

namespace {

void enable(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// One bit per attribute location. Callers only shift tracked locations (below 32), so the shift
// stays inside the word: location 5 gives 0x20.
GLuint bit(GLuint location) {
    return 1u << location;
}

}  // namespace

namespace state {
void DepthTest::apply(bool on) {
    enable(GL_DEPTH_TEST, on);
}
void DepthFunc::apply(GLenum func) {
    glDepthFunc(func);
}
void DepthMask::apply(bool on) {
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}
void CullFace::apply(bool on) {
    enable(GL_CULL_FACE, on);
}
void FrontFace::apply(GLenum face) {
    glFrontFace(face);
}
void Blend::apply(bool on) {
    enable(GL_BLEND, on);
}
void BlendFunc::apply(const Value& factors) {
    glBlendFunc(factors[0], factors[1]);
}
void ClearColor::apply(const Value& rgba) {
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}
void Viewport::apply(const Value& box) {
    glViewport(box[0], box[1], box[2], box[3]);
}
void BoundFramebuffer::apply(GLuint name) {
    glBindFramebuffer(GL_FRAMEBUFFER, name);
}
void UsedProgram::apply(GLuint name) {
    glUseProgram(name);
}
void ArrayBuffer::apply(GLuint name) {
    glBindBuffer(GL_ARRAY_BUFFER, name);
}
void ElementArrayBuffer::apply(GLuint name) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}
void ActiveTexture::apply(GLenum unit) {
    glActiveTexture(unit);
}
void BoundTexture2D::apply(GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
}
void UnpackAlignment::apply(GLint alignment) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}
void PackAlignment::apply(GLint alignment) {
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}
}  // namespace state

void GlStateCache::setAttributeArray(GLuint location, GLuint buffer, GLint components,
                                     GLsizei stride, std::uintptr_t offset) {
    const bool tracked = location < kTrackedAttributes;
    const AttributeLayout layout{buffer, components, stride, offset};
    // The pointer is set again when the location is untracked, its layout is unknown, or any of
    // buffer, component count, stride or offset differs. arrayBuffer is assigned first because
    // glVertexAttribPointer takes whatever buffer is bound to GL_ARRAY_BUFFER at the time of the
    // call.
    if (!tracked || !(knownLayouts_ & bit(location)) || !(layouts_[location] == layout)) {
        arrayBuffer = buffer;
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        if (tracked) {
            layouts_[location] = layout;
            knownLayouts_ |= bit(location);
        }
    }
    // An array counts as on only when its bit is both known and enabled; an unknown bit may be
    // off, so the array is enabled again.
    if (!tracked || !(knownArrays_ & enabledArrays_ & bit(location))) {
        glEnableVertexAttribArray(location);
        if (tracked) {
            knownArrays_ |= bit(location);
            enabledArrays_ |= bit(location);
        }
    }
}

void GlStateCache::setAttributeConstant(GLuint location, float x, float y, float z, float w) {
    const bool tracked = location < kTrackedAttributes;
    // Disables when the location is untracked, its bit unknown, or it is known to be on; a
    // location known to be off is left alone.
    if (!tracked || !(knownArrays_ & bit(location)) || (enabledArrays_ & bit(location))) {
        glDisableVertexAttribArray(location);
        if (tracked) {
            knownArrays_ |= bit(location);
            enabledArrays_ &= ~bit(location);
        }
    }
    // A constant value is cheap to set and is not tracked.
    glVertexAttrib4f(location, x, y, z, w);
}

void GlStateCache::disableAttributeArraysExcept(std::uint32_t keep) {
    // Most draws use the arrays the previous one used: nothing to turn off.
    const std::uint32_t all = attributeCount_ >= 32 ? ~0u : (1u << attributeCount_) - 1u;
    // An unknown location counts as possibly on, so the early return needs every location outside
    // keep to be known and off. For example, keep 0b011, enabled 0b011 and known 0xFF give 0, and
    // nothing is touched.
    if (((enabledArrays_ | ~knownArrays_) & ~keep & all) == 0) {
        return;
    }
    for (GLuint location = 0; location < attributeCount_; ++location) {
        const bool on = (enabledArrays_ & bit(location)) || !(knownArrays_ & bit(location));
        if (on && !(keep & bit(location))) {
            glDisableVertexAttribArray(location);
            knownArrays_ |= bit(location);
            enabledArrays_ &= ~bit(location);
        }
    }
}

// Once the masks are cleared, the layouts_ entries are ignored until each is set again.
void GlStateCache::forgetAll() {
    depthTest.forget();
    depthFunc.forget();
    depthMask.forget();
    cullFace.forget();
    frontFace.forget();
    blend.forget();
    blendFunc.forget();
    clearColor.forget();
    viewport.forget();
    framebuffer.forget();
    program.forget();
    arrayBuffer.forget();
    elementArrayBuffer.forget();
    activeTexture.forget();
    texture2D.forget();
    unpackAlignment.forget();
    packAlignment.forget();
    enabledArrays_ = 0;
    knownArrays_ = 0;
    knownLayouts_ = 0;
}

}  // namespace scn::gl
