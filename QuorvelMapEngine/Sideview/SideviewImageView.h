#pragma once

#include <memory>

#include "Platform/gfx/GraphicsContext.h"
#include "Platform/gfx/Image.h"
#include "Platform/ui/ImageView.h"

class QVLSideviewScrollView;

// The side view's picture: shows a rendering of the building picture it was made with
// (`originalImage`) with the owning side view's navigation path stroked on top. Refers
// to the side view only weakly; without it the picture is drawn without a path.
class SideviewImageView : public ui::ImageView {
  public:
    // Null without an image: the picture is required.
    static std::shared_ptr<SideviewImageView> create(gfx::ImagePtr image);

    const gfx::ImagePtr& originalImage() const { return originalImage_; }
    std::shared_ptr<QVLSideviewScrollView> parentScrollView() const {
        return parentScrollView_.lock();
    }
    void setParentScrollView(std::weak_ptr<QVLSideviewScrollView> parent) {
        parentScrollView_ = std::move(parent);
    }

    // A new picture of the size and scale of `originalImage`, not opaque: the original
    // with the parent's path on top.
    gfx::ImagePtr createImage() const;
    // Shows a fresh `createImage()`.
    void updateImage();
    // Strokes the parent's path in its colour into `context`, when parent, path and
    // colour exist.
    void drawNavigationPath(gfx::GraphicsContext& context) const;

  private:
    gfx::ImagePtr originalImage_;
    std::weak_ptr<QVLSideviewScrollView> parentScrollView_;
};
