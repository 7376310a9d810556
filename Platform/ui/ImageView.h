#pragma once

#include "Platform/gfx/Image.h"
#include "Platform/ui/Layer.h"
#include "Platform/ui/View.h"

namespace ui {

// A view that shows an image, fitted by its content mode. Template images
// (AlwaysTemplate) are drawn as a mask in the view's tint colour. Like on the platform
// it does not take user interaction unless told to, so touches fall through to the
// view below.
class ImageView : public View {
  public:
    // Framed to the image's point size (zero without image).
    static std::shared_ptr<ImageView> create(gfx::ImagePtr image = nullptr);
    static std::shared_ptr<ImageView> create(const cg::Rect& frame) {
        return make<ImageView>(frame);
    }

    void initialise(const cg::Rect& frame) override;

    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    // Draws images of the Automatic rendering mode as templates too (a system button's
    // images).
    bool rendersAutomaticImagesAsTemplates() const { return automaticAsTemplate_; }
    void setRendersAutomaticImagesAsTemplates(bool on);
    // Whether the image is drawn as a template at present.
    bool drawsImageAsTemplate() const;
    // Where the image is drawn in the bounds.
    cg::Rect imageRect() const;

    cg::Size intrinsicContentSize() const override;
    cg::Size sizeThatFits(cg::Size size) const override;
    void draw(gfx::GraphicsContext& context, const cg::Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

    static ContentsGravity gravityFor(ContentMode mode);

  private:
    gfx::ImagePtr image_;
    bool automaticAsTemplate_ = false;
};

}  // namespace ui
