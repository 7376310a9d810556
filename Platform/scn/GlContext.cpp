/*
 * Sets up the process-wide EGL context once. shared() runs initialise() under std::call_once and
 * keeps any failure message in a static string, so every later call gets either the same context
 * or the same error. initialise() gets a surfaceless Mesa display, initialises EGL, binds OpenGL
 * ES, picks a config and creates an ES 2 context. It then makes the context current and records
 * the extension and renderer strings. EGL is never terminated here.
 */
#include "Platform/scn/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <mutex>

namespace scn {

namespace {

std::string eglErrorText(const char* step) {
    char code[16];
    // eglGetError reports and resets the thread's last EGL error, so this must run right after the
    // failing step.
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(step) + " failed (EGL error " + code + ")";
}

}  // namespace

GlContext* GlContext::shared(std::string* error) {
    static GlContext context;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        // The generic message is a fallback in case initialise() returns false without setting
        // one.
        if (!context.initialise(failure) && failure.empty()) {
            failure = "OpenGL ES set-up failed";
        }
    });
    // Failure is judged by the message alone, and call_once never reruns set-up, so a failed
    // set-up is not retried.
    if (!failure.empty()) {
        if (error) {
            *error = failure;
        }
        return nullptr;
    }
    return &context;
}

bool GlContext::initialise(std::string& error) {
    // The default display means X11 to Mesa; the surfaceless platform needs none.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "eglGetPlatformDisplayEXT is not available";
        return false;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = eglErrorText("eglGetPlatformDisplayEXT(surfaceless)");
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = eglErrorText("eglInitialize");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglErrorText("eglBindAPI");
        return false;
    }
    // Surface type 0 requires no window, pixmap or pbuffer support: drawing goes to framebuffer
    // objects with EGL_NO_SURFACE.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only the first matching config is taken; eglChooseConfig can succeed with a count of 0 when
    // nothing matches, hence the extra test.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = eglErrorText("eglChooseConfig");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext");
        return false;
    }
    // Stored before makeCurrent(), which reads both.
    display_ = display;
    context_ = context;
    if (!makeCurrent()) {
        error = eglErrorText("eglMakeCurrent");
        return false;
    }
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "");
    };
    // Padded with blanks so that a search for " name " matches whole names only.
    extensions_ = ' ';
    extensions_ += text(GL_EXTENSIONS);
    extensions_ += ' ';
    renderer_ = text(GL_RENDERER);
    return true;
}

bool GlContext::makeCurrent() {
    // Skips the EGL call when this context is already current on the calling thread.
    if (eglGetCurrentContext() == context_) {
        return true;
    }
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

bool GlContext::hasExtension(const std::string& name) const {
    std::string padded(1, ' ');
    padded += name;
    padded += ' ';
    // With extensions_ " A AB ", a search for A looks for " A " and matches only the whole name,
    // not the start of AB.
    return extensions_.find(padded) != std::string::npos;
}

}  // namespace scn
