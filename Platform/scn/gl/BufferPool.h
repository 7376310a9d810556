#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/scn/gl/UniqueGlObject.h"

namespace scn::gl {

class GlStateCache;

// A buffer object with static contents.
struct GpuBuffer {
    UniqueBuffer buffer;
    std::vector<std::uint8_t> contents;  // kept only for small, shareable buffers
};
using GpuBufferPtr = std::shared_ptr<const GpuBuffer>;

// Hands out buffer objects by content: small buffers with equal bytes are one buffer
// object, so that the many equal quads of a map (markers, tiles of one size) draw
// without switching buffers. Larger buffers are never shared (comparing them would
// cost more than it saves). A buffer lives as long as a mesh holds it.
class BufferPool {
  public:
    static constexpr std::size_t kLargestShared = 4096;

    explicit BufferPool(GlStateCache& state) : state_(state) {}

    // A buffer for `target` (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER) holding `size`
    // bytes from `bytes`; leaves it bound to `target`.
    GpuBufferPtr obtain(GLenum target, const void* bytes, std::size_t size);
    // Drops the entries of buffers no mesh holds any more.
    void sweep();

  private:
    void bind(GLenum target, GLuint name);

    GlStateCache& state_;
    // Keyed by target and content hash.
    std::unordered_map<std::uint64_t, std::vector<std::weak_ptr<const GpuBuffer>>> shared_;
};

}  // namespace scn::gl
