#include "QuorvelMapEngine/Sideview/SideviewImageView.h"

#include "Platform/gfx/ImageContext.h"
#include "QuorvelMapEngine/Sideview/QVLSideviewScrollView.h"

std::shared_ptr<SideviewImageView> SideviewImageView::create(gfx::ImagePtr image) {
    if (!image) {
        return nullptr;
    }
    auto view = make<SideviewImageView>(cg::Rect{{0, 0}, image->size()});
    view->originalImage_ = image;
    view->setImage(std::move(image));
    return view;
}

gfx::ImagePtr SideviewImageView::createImage() const {
    // A picture view made without a picture (through the generic view factory) has
    // nothing to render.
    if (!originalImage_) {
        return nullptr;
    }
    gfx::ImageContext context(originalImage_->size(), false, originalImage_->scale());
    context.drawImage(*originalImage_, cg::Rect{{0, 0}, originalImage_->size()});
    drawNavigationPath(context);
    return context.makeImage();
}

void SideviewImageView::updateImage() {
    // A picture too large for a bitmap cannot be re-rendered: keep showing the last one.
    if (auto image = createImage()) {
        setImage(std::move(image));
    }
}

void SideviewImageView::drawNavigationPath(gfx::GraphicsContext& context) const {
    auto parent = parentScrollView();
    if (!parent || !parent->navigationPath() || !parent->navigationPathColor()) {
        return;
    }
    context.saveState();
    context.setStrokeColor(*parent->navigationPathColor());
    context.setLineWidth(parent->navigationPathLineWidth());
    context.strokePath(*parent->navigationPath());
    context.restoreState();
}
