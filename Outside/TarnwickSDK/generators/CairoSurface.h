/*
 * Provides owning wrappers for Cairo surfaces and contexts, together with helpers that create an
 * ARGB32 image surface and write it as PNG to a file or into memory, turning any Cairo failure
 * into std::runtime_error.
 */
#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace samplebuilding {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
// An owned Cairo image surface.
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

inline Surface createSurface(int width, int height) {
    // Cairo hands back a surface object in an error state rather than null, so its status must be
    // checked; the unique_ptr still destroys it when the throw unwinds.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a picture of " + std::to_string(width) + " x " +
                                 std::to_string(height));
    }
    return surface;
}

inline void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

inline std::vector<unsigned char> encodePng(cairo_surface_t* surface) {
    std::vector<unsigned char> bytes;
    // Cairo calls this repeatedly with successive chunks of the PNG, and appending them in order
    // yields the whole file; the closure is &bytes.
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<unsigned char>*>(closure);
        out->insert(out->end(), data, data + length);
        // Always reporting success means an encoding failure can only come from Cairo itself.
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface, append, &bytes) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot encode a tile");
    }
    return bytes;
}

}  // namespace samplebuilding
