#pragma once

#include <GLES2/gl2.h>

#include <atomic>
#include <cstdint>
#include <utility>

namespace scn::gl {

// The names held by owners now, of every kind: what long runs watch for leaks.
inline std::atomic<std::int64_t> liveObjectNames{0};

// A move-only owner of one OpenGL object name: the name goes back to the driver when
// the owner goes, so no code deletes a GL object by hand. Names live in the process's
// one context (GlContext), which stays current on the thread that draws.
template <void (*Release)(GLuint)>
class UniqueGlObject {
  public:
    UniqueGlObject() = default;
    explicit UniqueGlObject(GLuint name) : name_(name) { count(name, 1); }
    ~UniqueGlObject() { reset(); }

    UniqueGlObject(UniqueGlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    UniqueGlObject& operator=(UniqueGlObject&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    UniqueGlObject(const UniqueGlObject&) = delete;
    UniqueGlObject& operator=(const UniqueGlObject&) = delete;

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    void reset(GLuint name = 0) {
        if (name_ != 0) {
            Release(name_);
            count(name_, -1);
        }
        name_ = name;
        count(name_, 1);
    }

  private:
    static void count(GLuint name, std::int64_t change) {
        if (name != 0) {
            liveObjectNames.fetch_add(change, std::memory_order_relaxed);
        }
    }

    GLuint name_ = 0;
};

namespace release {
inline void buffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
inline void texture(GLuint name) {
    glDeleteTextures(1, &name);
}
inline void framebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
inline void renderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
inline void shader(GLuint name) {
    glDeleteShader(name);
}
inline void program(GLuint name) {
    glDeleteProgram(name);
}
}  // namespace release

using UniqueBuffer = UniqueGlObject<release::buffer>;
using UniqueTexture = UniqueGlObject<release::texture>;
using UniqueFramebuffer = UniqueGlObject<release::framebuffer>;
using UniqueRenderbuffer = UniqueGlObject<release::renderbuffer>;
using UniqueShader = UniqueGlObject<release::shader>;
using UniqueProgram = UniqueGlObject<release::program>;

// Fresh names, owned.
template <class Owner>
Owner generate(void (*generator)(GLsizei, GLuint*)) {
    GLuint name = 0;
    generator(1, &name);
    return Owner(name);
}
inline UniqueBuffer makeBuffer() {
    return generate<UniqueBuffer>(glGenBuffers);
}
inline UniqueTexture makeTexture() {
    return generate<UniqueTexture>(glGenTextures);
}
inline UniqueFramebuffer makeFramebuffer() {
    return generate<UniqueFramebuffer>(glGenFramebuffers);
}
inline UniqueRenderbuffer makeRenderbuffer() {
    return generate<UniqueRenderbuffer>(glGenRenderbuffers);
}

}  // namespace scn::gl
