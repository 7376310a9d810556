#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Platform/gfx/Image.h"
#include "Platform/scn/gl/UniqueGlObject.h"

namespace scn::gl {

class GlStateCache;

// GPU copies of the images materials show, one per image, kept while the image lives.
// Copies are premultiplied, so that filtering does not bleed the colour of clear
// pixels, and sampled down to the driver's largest texture size.
//
// Kept by address and checked by the image's identifier: another image at the address
// (a new one where one was freed, or one rebuilt in place inside a sheet that owns
// several) replaces the copy rather than being shown as the old picture.
class TextureCache {
  public:
    TextureCache(GlStateCache& state, GLint maxTextureSize);

    // The texture of `image`, uploaded at its first use; leaves it bound on unit 0.
    GLuint bind(const gfx::ImagePtr& image);
    // Releases the copies of images that are gone.
    void sweep();

  private:
    struct Entry {
        std::uint64_t image = 0;                // identifier of the image copied
        std::weak_ptr<const gfx::Image> owner;  // the copy goes when it is gone
        UniqueTexture texture;
    };
    UniqueTexture upload(const gfx::Image& image);

    GlStateCache& state_;
    GLint maxTextureSize_;
    std::unordered_map<const gfx::Image*, Entry> entries_;
    const std::pair<const gfx::Image* const, Entry>* last_ = nullptr;  // the latest bound
};

}  // namespace scn::gl
