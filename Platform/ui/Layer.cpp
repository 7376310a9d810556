/*
 * Keeps a layer's geometry, look and tree links, filtering values from callers before storing
 * them. Non-finite geometry is dropped, opacities are clamped, and radii and widths go through
 * nonNegative. Every tree insertion passes through insertAt, which refuses cycles, takes the layer
 * out of any old superlayer and sets its weak back link. Removal goes through the owning view
 * first, so the view tree changes together with the layer tree.
 */
#include "Platform/ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/View.h"

namespace ui {

std::shared_ptr<Layer> Layer::create() {
    return std::make_shared<Layer>();
}

Layer::Layer() = default;

Layer::~Layer() = default;

double Layer::nonNegative(double v) {
    // NaN, infinities and negatives all become 0, so an infinite radius or width is stored as 0.
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

namespace {

bool isFinite(const cg::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

bool isFinite(cg::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void Layer::setBounds(const cg::Rect& bounds) {
    // A non-finite rectangle from a caller would poison every conversion below it.
    if (!isFinite(bounds)) {
        return;
    }
    bounds_ = bounds;
}

void Layer::setPosition(cg::Point position) {
    if (isFinite(position)) {
        position_ = position;
    }
}

cg::Rect Layer::frame() const {
    cg::Rect local(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width,
                   bounds_.size.height);
    // Example: bounds 100 by 50 at position (60, 40) with the identity transform give local (-50,
    // -25, 100, 50) and frame (10, 15, 100, 50). Standardizing keeps a bounds of negative size
    // from giving a frame of negative size.
    cg::Rect box = transform_.isIdentity() ? local.standardized() : transform_.apply(local);
    return box.offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const cg::Rect& frame) {
    if (!isFinite(frame)) {
        return;
    }
    // Only the bounds size changes; the bounds origin, and with it the layer's own coordinate
    // space, stays as it was. The transform is not consulted.
    cg::Rect s = frame.standardized();
    position_ = s.center();
    bounds_.size = s.size;
}

void Layer::setAffineTransform(const cg::AffineTransform& transform) {
    if (transform.isFinite()) {
        transform_ = transform;
    }
}

void Layer::setOpacity(double opacity) {
    if (!std::isnan(opacity)) {
        // Infinities are clamped into range rather than ignored; only NaN is dropped.
        opacity_ = std::clamp(opacity, 0.0, 1.0);
    }
}

void Layer::setShadowOpacity(double opacity) {
    if (!std::isnan(opacity)) {
        shadowOpacity_ = std::clamp(opacity, 0.0, 1.0);
    }
}

void Layer::setShadowOffset(cg::Size offset) {
    if (std::isfinite(offset.width) && std::isfinite(offset.height)) {
        shadowOffset_ = offset;
    }
}

void Layer::setContentsScale(double scale) {
    if (std::isfinite(scale) && scale > 0) {
        contentsScale_ = scale;
    }
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    // A layer cannot mask itself. Any other value, null included, replaces the mask.
    if (mask.get() == this) {
        return;
    }
    mask_ = std::move(mask);
}

bool Layer::isDescendantOf(const Layer& ancestor) const {
    // The walk starts at the superlayer, so a layer does not count as its own descendant.
    for (auto layer = superlayer(); layer; layer = layer->superlayer()) {
        if (layer.get() == &ancestor) {
            return true;
        }
    }
    return false;
}

void Layer::insertAt(const std::shared_ptr<Layer>& layer, std::size_t index) {
    // Null, the layer itself and any ancestor of this layer are refused, since each would put a
    // layer above itself.
    if (!layer || layer.get() == this || isDescendantOf(*layer)) {
        return;
    }
    auto keepAlive = layer;
    if (auto old = layer->superlayer()) {
        auto& siblings = old->sublayers_;
        auto it = std::find(siblings.begin(), siblings.end(), layer);
        if (it != siblings.end()) {
            // Moving inside the same superlayer: the removal shifts the target index.
            if (old.get() == this && static_cast<std::size_t>(it - siblings.begin()) < index) {
                --index;
            }
            siblings.erase(it);
        }
    }
    // Indices that are too large put the layer on top.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = weak_from_this();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    // One past the end, so that after the decrement for a layer already here the index is still
    // past the end and clamping puts it on top. Example: [A, B, C] adding A gives index 4, then 3,
    // then 2, and [B, C, A].
    insertAt(layer, sublayers_.size() + 1);
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    insertAt(layer, index);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer,
                                const std::shared_ptr<Layer>& sibling) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    // An unknown sibling puts the layer at the bottom here, and on top in insertSublayerAbove.
    insertAt(layer, it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer,
                                const std::shared_ptr<Layer>& sibling) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    insertAt(layer, it == sublayers_.end() ? sublayers_.size()
                                           : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}

void Layer::detachFromSuperlayer() {
    auto old = superlayer();
    if (!old) {
        // The weak link is cleared even when the superlayer no longer exists.
        superlayer_.reset();
        return;
    }
    // Holds this layer while it is erased, since the superlayer's list may be its only owner.
    auto keepAlive = shared_from_this();
    auto& siblings = old->sublayers_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    superlayer_.reset();
}

void Layer::removeFromSuperlayer() {
    // A view's layer is removed through its view only when the view has a superview; otherwise the
    // layer is detached directly.
    if (auto view = owningView(); view && view->superview()) {
        view->removeFromSuperview();
        return;
    }
    detachFromSuperlayer();
}

void Layer::drawInContext(gfx::GraphicsContext& context) {
    if (auto view = owningView()) {
        // The view is given the layer's stored bounds as the rectangle to draw.
        view->draw(context, bounds_);
    }
}

}  // namespace ui
