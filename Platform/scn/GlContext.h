#pragma once

#include <string>

namespace scn {

// The process's one OpenGL ES 2.0 context: EGL on Mesa's surfaceless platform, so it
// needs neither a display nor a GPU (llvmpipe draws on the processor; a GPU is used
// where Mesa finds one). Renderers draw into framebuffer objects of their own. Made on
// first use and kept until the process ends: EGL is never terminated, since Mesa's
// driver unloads itself on termination and leaves dangling state behind.
class GlContext {
  public:
    // The context, or null when EGL or ES 2.0 cannot be set up (`error` then says why).
    static GlContext* shared(std::string* error = nullptr);

    // Makes the context current on the calling thread; false when EGL refuses (for
    // example while another thread holds it).
    bool makeCurrent();
    bool hasExtension(const std::string& name) const;
    const std::string& rendererName() const { return renderer_; }

  private:
    GlContext() = default;
    bool initialise(std::string& error);

    void* display_ = nullptr;
    void* context_ = nullptr;
    std::string extensions_;
    std::string renderer_;
};

}  // namespace scn
