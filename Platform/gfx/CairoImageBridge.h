#pragma once

#include <cairo.h>

#include <memory>

#include "Platform/gfx/GraphicsTypes.h"
#include "Platform/gfx/Image.h"

namespace gfx {

// Moves pixels between gfx::Image (straight-alpha RGBA rows) and Cairo image surfaces
// (native-endian premultiplied ARGB32). For platform code that draws with Cairo itself,
// such as the view toolkit; it includes cairo.h, so only such code should include it.
class CairoImageBridge {
  public:
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

    // An ARGB32 surface holding the image's pixels (an empty image gives a 0x0 surface).
    static SurfacePtr createSurface(const Image& image);
    // An A8 surface holding the image as a mask (see MaskMode).
    static SurfacePtr createMaskSurface(const Image& image, MaskMode mode);
    // The pixels of an ARGB32 or RGB24 image surface (RGB24 comes out opaque), with
    // straight alpha, as an image of the given scale; nullptr for any other surface or
    // one without pixels.
    static ImagePtr makeImage(cairo_surface_t* surface, double scale);
};

}  // namespace gfx
