/*
 * Shares GL buffer objects between meshes by content. obtain hashes small contents together with
 * their target and looks through the weak pointers under that key for a live buffer with equal
 * bytes. Otherwise it creates and uploads a new buffer, and for small contents it keeps a copy of
 * the bytes and a weak pointer. The pool owns no buffer, and sweep removes entries whose buffers
 * are gone.
 */
#include "Platform/scn/gl/BufferPool.h"

#include <algorithm>
#include <cstring>

#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

namespace {

// FNV-1a over the bytes, mixed with the target.
std::uint64_t contentKey(GLenum target, const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t hash = 1469598103934665603ull ^ target;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

void BufferPool::bind(GLenum target, GLuint name) {
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        // Any target other than the element array counts as the array buffer.
        state_.elementArrayBuffer = name;
    } else {
        state_.arrayBuffer = name;
    }
}

GpuBufferPtr BufferPool::obtain(GLenum target, const void* bytes, std::size_t size) {
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    // Example: 4096 bytes can be shared; 4097 bytes never are.
    const bool shareable = size <= kLargestShared;
    std::vector<std::weak_ptr<const GpuBuffer>>* candidates = nullptr;
    if (shareable) {
        candidates = &shared_[contentKey(target, data, size)];
        for (const auto& weak : *candidates) {
            auto buffer = weak.lock();
            // Equal hashes do not prove equal bytes, so size and contents are compared in full.
            // Expired entries are skipped.
            if (buffer && buffer->contents.size() == size &&
                std::equal(data, data + size, buffer->contents.begin())) {
                bind(target, buffer->buffer.get());
                return buffer;
            }
        }
    }
    auto buffer = std::make_shared<GpuBuffer>();
    buffer->buffer = makeBuffer();
    bind(target, buffer->buffer.get());
    glBufferData(target, static_cast<GLsizeiptr>(size), bytes, GL_STATIC_DRAW);
    if (candidates) {
        // The bytes are copied only for shared buffers, so later lookups can compare contents
        // without reading from GL.
        buffer->contents.assign(data, data + size);
        candidates->push_back(buffer);
    }
    return buffer;
}

void BufferPool::sweep() {
    for (auto entry = shared_.begin(); entry != shared_.end();) {
        std::erase_if(entry->second, [](const auto& weak) { return weak.expired(); });
        // A key whose list became empty is erased, and iteration continues from erase's result.
        entry = entry->second.empty() ? shared_.erase(entry) : std::next(entry);
    }
}

}  // namespace scn::gl
