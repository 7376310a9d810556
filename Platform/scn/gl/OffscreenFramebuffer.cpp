/*
 * Builds, binds and reads back the renderer's offscreen target, binding through the shared state
 * cache so the cache stays in step with the driver. resize makes the objects that bind and
 * readPixels use, discarding the previous ones and their attachments first. readPixels turns the
 * driver's bottom-up, premultiplied rows into top-down, straight-alpha pixels.
 */
#include "Platform/scn/gl/OffscreenFramebuffer.h"

#include <GLES2/gl2ext.h>

#include <algorithm>

#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

bool OffscreenFramebuffer::resize(int width, int height) {
    // The framebuffer is reset before the attachments it refers to.
    framebuffer_.reset();
    colour_.reset();
    depth_.reset();
    state_.forgetAll();  // bindings of the old names are gone
    width_ = width;
    height_ = height;
    complete_ = false;
    // A size of zero is a success with no objects; complete_ stays false.
    if (width <= 0 || height <= 0) {
        return true;
    }
    colour_ = makeTexture();
    // Unit 0 is made active first, as the cache uses only that unit. The texture calls below act
    // on the texture bound there; the null data pointer allocates storage without filling it.
    state_.activeTexture = GL_TEXTURE0;
    state_.texture2D = colour_.get();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    depth_ = makeRenderbuffer();
    // The renderbuffer binding is not tracked by the cache, so it is bound directly.
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
    glRenderbufferStorage(
        GL_RENDERBUFFER, depth24_ ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16, width, height);
    framebuffer_ = makeFramebuffer();
    // Attachments go to whichever framebuffer is bound, so this one is bound through the cache
    // first; it stays bound after resize.
    state_.framebuffer = framebuffer_.get();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return complete_;
}

void OffscreenFramebuffer::bind() {
    state_.framebuffer = framebuffer_.get();
    state_.viewport = {0, 0, width_, height_};
}

std::vector<gfx::Rgba8> OffscreenFramebuffer::readPixels() {
    static_assert(sizeof(gfx::Rgba8) == 4, "pixels are read straight into the image");
    std::vector<gfx::Rgba8> pixels(static_cast<std::size_t>(width_) *
                                   static_cast<std::size_t>(height_));
    if (!complete_ || pixels.empty()) {
        return pixels;
    }
    state_.framebuffer = framebuffer_.get();
    // A pack alignment of 1 writes the rows with no padding between them.
    state_.packAlignment = 1;
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run bottom-up, images top-down.
    const auto w = static_cast<std::size_t>(width_);
    // Row y is swapped with row height-1-y over the top half: with height 5, rows 0 and 4 swap, 1
    // and 3 swap, and 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * w),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * w),
                         pixels.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * w));
    }
    // The framebuffer holds premultiplied colour; images straight alpha.
    for (gfx::Rgba8& p : pixels) {
        const unsigned a = p.a;
        if (a == 255) {
            continue;
        }
        // A fully transparent pixel becomes all zero, which also avoids dividing by zero.
        if (a == 0) {
            p = {};
            continue;
        }
        // Rounds c*255/a to the nearest value and clamps it at 255: with a=128 and c=64,
        // (16320+64)/128 gives 128.
        auto straight = [a](unsigned c) {
            return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
        };
        p = {straight(p.r), straight(p.g), straight(p.b), p.a};
    }
    return pixels;
}

}  // namespace scn::gl
