#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "Platform/scn/gl/UniqueGlObject.h"

namespace scn::gl {

class GlStateCache;

// A vertex buffer whose whole content is replaced every frame. Each upload hands the
// driver new storage, so a frame never waits for the last one to let go of the old.
class StreamBuffer {
  public:
    explicit StreamBuffer(GlStateCache& state) : state_(state) {}

    // Replaces the content; leaves the buffer bound to GL_ARRAY_BUFFER. Nothing is
    // uploaded (and no buffer made) for no data.
    void upload(const std::vector<float>& floats);
    GLuint name() const { return buffer_.get(); }

  private:
    GlStateCache& state_;
    UniqueBuffer buffer_;
};

}  // namespace scn::gl
