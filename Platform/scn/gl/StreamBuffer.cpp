/*
 * Replaces the whole content of an array buffer made at the first upload with new floats, binding
 * it through the shared state cache first so that glBufferData targets it.
 */
#include "Platform/scn/gl/StreamBuffer.h"

#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

void StreamBuffer::upload(const std::vector<float>& floats) {
    if (floats.empty()) {
        return;
    }
    if (!buffer_) {
        buffer_ = makeBuffer();
    }
    state_.arrayBuffer = buffer_.get();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats.size() * sizeof(float)),
                 floats.data(), GL_STREAM_DRAW);
}

}  // namespace scn::gl
