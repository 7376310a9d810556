/*
 * Shows one shared image in a view. Setting an image or the template flag invalidates what depends
 * on it and asks for a redraw. intrinsicContentSize and sizeThatFits report the image's point
 * size. draw places the image the same way LayerRenderer places layer contents, converting the
 * view's content mode through gravityFor. Whether the image is drawn as a mask in the tint colour
 * is decided at each draw by drawsImageAsTemplate.
 */
#include "Platform/ui/ImageView.h"

#include "Platform/ui/LayerRenderer.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(gfx::ImagePtr image) {
    // Without an image the frame is empty, so create() with no argument gives a 0 by 0 view.
    cg::Size size = image ? image->size() : cg::Size{};
    auto view = make<ImageView>(cg::Rect{{0, 0}, size});
    view->setImage(std::move(image));
    return view;
}

void ImageView::initialise(const cg::Rect& frame) {
    View::initialise(frame);
    setUserInteractionEnabled(false);
}

void ImageView::setImage(gfx::ImagePtr image) {
    // Setting the same pointer again returns before any invalidation, so repeated assignment costs
    // no layout or redraw.
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ImageView::setRendersAutomaticImagesAsTemplates(bool on) {
    automaticAsTemplate_ = on;
    setNeedsDisplay();
}

bool ImageView::drawsImageAsTemplate() const {
    if (!image_) {
        return false;
    }
    auto mode = image_->renderingMode();
    // AlwaysTemplate images are tinted whatever the flag says, Automatic ones only when the flag
    // is on, and any other mode draws the picture as it is.
    return mode == gfx::RenderingMode::AlwaysTemplate ||
           (mode == gfx::RenderingMode::Automatic && automaticAsTemplate_);
}

cg::Size ImageView::intrinsicContentSize() const {
    if (!image_) {
        // With no image there is no intrinsic metric in either direction, whereas sizeThatFits
        // gives a zero size.
        return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    }
    return image_->size();
}

cg::Size ImageView::sizeThatFits(cg::Size) const {
    return image_ ? image_->size() : cg::Size{};
}

ContentsGravity ImageView::gravityFor(ContentMode mode) {
    switch (mode) {
        case ContentMode::ScaleToFill:
        // Redraw has no gravity of its own and stretches like ScaleToFill.
        case ContentMode::Redraw:
            return ContentsGravity::Resize;
        case ContentMode::ScaleAspectFit:
            return ContentsGravity::ResizeAspect;
        case ContentMode::ScaleAspectFill:
            return ContentsGravity::ResizeAspectFill;
        case ContentMode::Center:
            return ContentsGravity::Center;
        case ContentMode::Top:
            return ContentsGravity::Top;
        case ContentMode::Bottom:
            return ContentsGravity::Bottom;
        case ContentMode::Left:
            return ContentsGravity::Left;
        case ContentMode::Right:
            return ContentsGravity::Right;
        case ContentMode::TopLeft:
            return ContentsGravity::TopLeft;
        case ContentMode::TopRight:
            return ContentsGravity::TopRight;
        case ContentMode::BottomLeft:
            return ContentsGravity::BottomLeft;
        case ContentMode::BottomRight:
            return ContentsGravity::BottomRight;
    }
    // Reached only for a value outside the listed enumerators, which falls back to stretching.
    return ContentsGravity::Resize;
}

cg::Rect ImageView::imageRect() const {
    if (!image_) {
        return cg::Rect::null();
    }
    // The placement is shared with layer contents, so an image view and a layer with the matching
    // gravity put the same image in the same rectangle.
    return LayerRenderer::placeContents(gravityFor(contentMode()), image_->size(), bounds());
}

void ImageView::draw(gfx::GraphicsContext& context, const cg::Rect&) {
    // An image with no pixels in either direction draws nothing instead of being scaled into the
    // target.
    if (!image_ || image_->pixelWidth() == 0 || image_->pixelHeight() == 0) {
        return;
    }
    cg::Rect target = imageRect();
    if (drawsImageAsTemplate()) {
        context.drawImageAsMask(*image_, target, tintColor());
    } else {
        context.drawImage(*image_, target);
    }
}

}  // namespace ui
