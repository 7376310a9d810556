/*
 * Keeps one premultiplied RGBA texture per image, keyed by the image's address and checked against
 * its identifier. bind finds or uploads the copy and remembers the latest entry in last_, so
 * repeated binds skip the map; upload samples the image down and sends it; sweep drops entries
 * whose image has gone. Whenever an entry goes, last_ is cleared and the state cache forgets
 * everything, since a deleted texture name may be handed out again.
 */
#include "Platform/scn/gl/TextureCache.h"

#include <algorithm>
#include <vector>

#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

TextureCache::TextureCache(GlStateCache& state, GLint maxTextureSize)
    : state_(state), maxTextureSize_(std::max(1, maxTextureSize)) {}

GLuint TextureCache::bind(const gfx::ImagePtr& image) {
    state_.activeTexture = GL_TEXTURE0;
    // Runs of draws with one picture (markers, tiles) skip the lookup.
    if (last_ && last_->first == image.get() && last_->second.image == image->identifier()) {
        state_.texture2D = last_->second.texture.get();
        return last_->second.texture.get();
    }
    auto found = entries_.find(image.get());
    // Same address, different identifier: the image there is not the one copied.
    if (found != entries_.end() && found->second.image != image->identifier()) {
        entries_.erase(found);
        last_ = nullptr;
        state_.forgetAll();  // its name may come back for another object
        found = entries_.end();
    }
    if (found == entries_.end()) {
        found =
            entries_.emplace(image.get(), Entry{image->identifier(), image, upload(*image)}).first;
    }
    // Element pointers of an unordered_map survive later insertions, so only erasing has to clear
    // last_.
    last_ = &*found;
    state_.texture2D = found->second.texture.get();
    return found->second.texture.get();
}

UniqueTexture TextureCache::upload(const gfx::Image& image) {
    int w = image.pixelWidth(), h = image.pixelHeight();
    int step = 1;
    // E.g. a 5000 x 300 image with a limit of 2048: step 2 gives 2500, too wide; step 3 gives
    // 1666, so the texture is 1666 x 100.
    while (w / step > maxTextureSize_ || h / step > maxTextureSize_) {
        ++step;  // too large for the driver: every step-th pixel
    }
    // An image with no pixels still gets a 1 x 1 texture, left transparent black because no pixel
    // is read.
    const int tw = std::max(1, w / step), th = std::max(1, h / step);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4,
                                   0);
    if (w > 0 && h > 0) {
        for (int y = 0; y < th; ++y) {
            for (int x = 0; x < tw; ++x) {
                gfx::Rgba8 p = image.pixelAt(x * step, y * step);
                std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * tw + x) * 4];
                // Premultiplied with rounding: r = 200, a = 128 gives (25600 + 127) / 255 = 100.
                out[0] = static_cast<std::uint8_t>((p.r * p.a + 127) / 255);
                out[1] = static_cast<std::uint8_t>((p.g * p.a + 127) / 255);
                out[2] = static_cast<std::uint8_t>((p.b * p.a + 127) / 255);
                out[3] = p.a;
            }
        }
    }
    UniqueTexture texture = makeTexture();
    state_.texture2D = texture.get();
    state_.unpackAlignment = 1;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Sizes need not be powers of two: no mipmaps, edges clamped (ES 2.0 rules).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void TextureCache::sweep() {
    // erase_if returns how many went; only then can last_ point at an erased entry.
    if (std::erase_if(entries_, [](const auto& entry) { return entry.second.owner.expired(); }) >
        0) {
        last_ = nullptr;
        state_.forgetAll();
    }
}

}  // namespace scn::gl
