#pragma once

#include "Platform/gfx/GraphicsContext.h"

namespace gfx {

// An off-screen bitmap to draw into, and the image made from it: the stand-in for the
// platform's image contexts. The bitmap is `pointSize` x `scale` pixels (rounded up);
// user space is in points. A transparent context starts fully transparent, an opaque
// one black with every pixel opaque.
//
// A size that is not finite, not positive, or too large (over 32767 pixels a side or
// 64 Mi pixels in all) gives a context without pixels: drawing does nothing and
// makeImage() answers nullptr, as the platform answers no image for such a context.
class ImageContext : public GraphicsContext {
  public:
    // Transparent, at the default scale.
    explicit ImageContext(cg::Size pointSize);
    // Parameters in the platform's order. A scale that is not a positive number (0, the
    // platform's "screen scale") means defaultScale().
    ImageContext(cg::Size pointSize, bool opaque, double scale = 0.0);
    // Catches a scale passed where the opaque flag belongs.
    ImageContext(cg::Size pointSize, double) = delete;

    // The scale of contexts made without one: the main screen's scale. The view toolkit
    // sets it from its screen; 1 until then.
    static double defaultScale();
    static void setDefaultScale(double scale);

    cg::Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool hasPixels() const { return pixelWidth_ > 0 && pixelHeight_ > 0; }

    // What has been drawn so far, with straight alpha, at the context's scale. Drawing
    // may go on afterwards.
    ImagePtr makeImage() const;

    // The Cairo image surface (ARGB32, or RGB24 when opaque), for Cairo code.
    struct _cairo_surface* surface() const;

  private:
    struct Setup;
    ImageContext(const Setup& setup);

    cg::Size size_;
    double scale_;
    bool opaque_;
    int pixelWidth_;
    int pixelHeight_;
};

}  // namespace gfx
