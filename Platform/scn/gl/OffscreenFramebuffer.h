#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "Platform/gfx/Image.h"
#include "Platform/scn/gl/UniqueGlObject.h"

namespace scn::gl {

class GlStateCache;

// The renderer's own framebuffer object: an RGBA 8-bit colour texture and a depth
// renderbuffer (24 bits where the driver offers them, else 16).
class OffscreenFramebuffer {
  public:
    OffscreenFramebuffer(GlStateCache& state, bool depth24) : state_(state), depth24_(depth24) {}

    // Makes a framebuffer of the given size (the content is lost); 0 x 0 makes none.
    // False when the driver calls the result incomplete.
    bool resize(int width, int height);
    bool isComplete() const { return complete_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Binds it and sets the viewport to all of it.
    void bind();
    // The pixels, top row first, with straight alpha (the framebuffer holds
    // premultiplied colour); empty without a complete framebuffer.
    std::vector<gfx::Rgba8> readPixels();

  private:
    GlStateCache& state_;
    bool depth24_;
    int width_ = 0;
    int height_ = 0;
    bool complete_ = false;
    // Declared so that the framebuffer goes before its attachments.
    UniqueTexture colour_;
    UniqueRenderbuffer depth_;
    UniqueFramebuffer framebuffer_;
};

}  // namespace scn::gl
