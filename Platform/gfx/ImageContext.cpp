/*
 * Sets up an off-screen Cairo image surface sized from points and a scale, and hands its cairo_t
 * to the GraphicsContext base. The private Setup does the sizing and creates the surface before
 * the base is constructed, so the public constructors delegate through it. A process-wide default
 * scale fills in when no usable scale is given, and makeImage() converts the surface through
 * CairoImageBridge.
 */
#include "Platform/gfx/ImageContext.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <memory>

#include "Platform/gfx/CairoImageBridge.h"

namespace gfx {

namespace {

constexpr double kMaxSide = 32767;  // Cairo's limit for image surfaces
constexpr double kMaxPixels = 64.0 * 1024 * 1024;

std::atomic<double>& defaultScaleSlot() {
    static std::atomic<double> scale{1.0};
    return scale;
}

bool isUsableScale(double scale) {
    return std::isfinite(scale) && scale > 0;
}

// Pixels for a length in points; rounding errors of the product do not add a pixel.
int pixelsFor(double points, double scale) {
    // For example, 10.5 points at scale 2 give ceil(21 − 1e-6) = 21, and a product that comes out
    // as 21.0000001 still gives 21 rather than 22.
    return static_cast<int>(std::ceil(points * scale - 1e-6));
}

struct CairoRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

struct ImageContext::Setup {
    cg::Size size;
    double scale;
    bool opaque;
    int width = 0;
    int height = 0;
    std::unique_ptr<cairo_t, CairoRelease> cairo;

    Setup(cg::Size pointSize, bool isOpaque, double requestedScale)
        : scale(isUsableScale(requestedScale) ? requestedScale : defaultScale()), opaque(isOpaque) {
        bool usable = std::isfinite(pointSize.width) && std::isfinite(pointSize.height) &&
                      pointSize.width > 0 && pointSize.height > 0;
        if (usable) {
            double w = std::ceil(pointSize.width * scale - 1e-6);
            double h = std::ceil(pointSize.height * scale - 1e-6);
            // The limits are checked in doubles, before any conversion to int, so a huge size
            // cannot overflow. Failing any check leaves width and height at 0 and size empty,
            // which gives a 0 × 0 surface.
            usable = w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
        }
        if (usable) {
            size = pointSize;
            width = pixelsFor(pointSize.width, scale);
            height = pixelsFor(pointSize.height, scale);
        }
        cairo_surface_t* surface = cairo_image_surface_create(
            opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
        cairo.reset(cairo_create(surface));
        // cairo_create takes its own reference to the surface, so releasing ours here leaves the
        // surface owned by the cairo_t.
        cairo_surface_destroy(surface);
        cairo_scale(cairo.get(), scale, scale);
    }
};

ImageContext::ImageContext(cg::Size pointSize) : ImageContext(pointSize, false, 0.0) {}

ImageContext::ImageContext(cg::Size pointSize, bool opaque, double scale)
    : ImageContext(Setup(pointSize, opaque, scale)) {}

ImageContext::ImageContext(const Setup& setup)
    : GraphicsContext(setup.cairo.get()),
      size_(setup.size),
      scale_(setup.scale),
      opaque_(setup.opaque),
      pixelWidth_(setup.width),
      pixelHeight_(setup.height) {}

double ImageContext::defaultScale() {
    return defaultScaleSlot().load();
}

void ImageContext::setDefaultScale(double scale) {
    if (isUsableScale(scale)) {
        defaultScaleSlot().store(scale);
    }
}

ImagePtr ImageContext::makeImage() const {
    if (!hasPixels()) {
        return nullptr;
    }
    return CairoImageBridge::makeImage(surface(), scale_);
}

struct _cairo_surface* ImageContext::surface() const {
    return cairo_get_target(cairo());
}

}  // namespace gfx
