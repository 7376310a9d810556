/*
 * Implements the view tree on top of layers: geometry, visibility and colour live in a lazily
 * created backing layer, while the view keeps its subviews, constraints, gesture recognisers and
 * own tint. A change to an animatable property is first reported to the shared Animator with the
 * presented value and the new one, then written to the layer. Hierarchy changes run will-hooks,
 * detach, insertion, window propagation and did-hooks in a fixed order. Layout and display are
 * deferred by setting flags and asking the window to schedule a pass. Point and rect conversion
 * walks superview links through each layer's bounds, position and transform.
 */
#include "Platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "Platform/gfx/ImageContext.h"
#include "Platform/ui/Animator.h"
#include "Platform/ui/GestureRecognizer.h"
#include "Platform/ui/LayerRenderer.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/LayoutSolver.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"

namespace ui {

namespace {

// Rejects NaN and infinite components so the setters never store a non-finite geometry.
bool isFiniteRect(const cg::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Frame-style box for a bounds size around a centre: the bounds are centred on the origin,
// transformed, then moved to the centre. Example: bounds 100x40 at centre (200,100) with identity
// gives (150,80,100,40).
cg::Rect boxAround(cg::Point center, const cg::Rect& bounds, const cg::AffineTransform& t) {
    cg::Rect local(-bounds.size.width / 2, -bounds.size.height / 2, bounds.size.width,
                   bounds.size.height);
    cg::Rect box = t.isIdentity() ? local.standardized() : t.apply(local);
    return box.offsetBy(center.x, center.y);
}

}  // namespace

View::View() = default;

View::~View() = default;

void View::initialise(const cg::Rect& frame) {
    setFrame(frame);
}

const std::shared_ptr<Layer>& View::layer() const {
    // Created on first use so a subclass can supply its own layer through makeBackingLayer; a null
    // result falls back to a plain layer.
    if (!layer_) {
        layer_ = makeBackingLayer();
        if (!layer_) {
            layer_ = Layer::create();
        }
        layer_->setNeedsDisplay();  // a new view draws when it is first shown
    }
    // The view may have been asked for its layer before a shared pointer held it.
    if (layer_->owningView_.expired()) {
        layer_->owningView_ = const_cast<View*>(this)->weak_from_this();
    }
    return layer_;
}

// --- Geometry -------------------------------------------------------------------------

cg::Rect View::frame() const {
    return layer()->frame();
}

void View::setFrame(const cg::Rect& frame) {
    if (!isFiniteRect(frame)) {
        return;
    }
    // Standardizing turns negative sizes into positive ones with a shifted origin.
    cg::Rect s = frame.standardized();
    cg::Size size = s.size;
    const auto& t = layer()->affineTransform();
    if (!t.isIdentity() && t.isInvertible()) {
        // The frame is the transformed box; the bounds take the untransformed size.
        cg::Size local = t.inverted().apply(size);
        // Example: under a uniform scale of 2, a 100x50 frame gives 50x25 bounds; abs keeps the
        // sizes positive under flips.
        size = {std::abs(local.width), std::abs(local.height)};
    }
    // The centre is set first and the bounds keep their origin, so only position and size change.
    setCenter(s.center());
    cg::Rect b = bounds();
    setBounds({b.origin, size});
}

cg::Rect View::bounds() const {
    return layer()->bounds();
}

void View::setBounds(const cg::Rect& bounds) {
    if (!isFiniteRect(bounds)) {
        return;
    }
    cg::Rect old = layer()->bounds();
    // Unchanged bounds return before the animator is told, so a no-op write starts no animation.
    if (old == bounds) {
        return;
    }
    // The animator gets the currently presented bounds and the new ones while the layer still
    // holds the old model value.
    Animator::shared().propertyWillChange(*this, Animator::Property::Bounds, presentationBounds(),
                                          bounds);
    layer()->setBounds(bounds);
    // Only a size change marks layout or redraw; moving the bounds origin alone marks neither.
    if (old.size != bounds.size) {
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) {
            setNeedsDisplay();
        }
    }
}

cg::Point View::center() const {
    return layer()->position();
}

void View::setCenter(cg::Point center) {
    // Non-finite or unchanged centres are ignored, which also keeps no-op writes away from the
    // animator.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || center == layer()->position()) {
        return;
    }
    Animator::shared().propertyWillChange(*this, Animator::Property::Position, presentationCenter(),
                                          center);
    layer()->setPosition(center);
}

cg::AffineTransform View::transform() const {
    return layer()->affineTransform();
}

void View::setTransform(const cg::AffineTransform& transform) {
    if (!transform.isFinite() || transform == layer()->affineTransform()) {
        return;
    }
    Animator::shared().propertyWillChange(*this, Animator::Property::Transform,
                                          presentationTransform(), transform);
    layer()->setAffineTransform(transform);
}

// --- Hierarchy ------------------------------------------------------------------------

bool View::isDescendantOfView(const View& view) const {
    // Starts at this view, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == &view) {
            return true;
        }
    }
    return false;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    // An index past the end is clamped in insertSubviewAt, so this appends.
    insertSubviewAt(view, subviews_.size() + 1);
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    insertSubviewAt(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    // A sibling that is not a subview puts the view at the back, index 0.
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubviewAt(view,
                    it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a subview puts the view at the front.
    insertSubviewAt(view, it == subviews_.end()
                              ? subviews_.size() + 1
                              : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::moveSubviewLayer(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) {
        return;
    }
    // The layer goes right below the layer of the next subview, so hand-made layers
    // keep their place relative to the subviews around them.
    if (it + 1 != subviews_.end()) {
        layer()->insertSublayerBelow(view->layer(), (*(it + 1))->layer());
    } else {
        layer()->addSublayer(view->layer());
    }
}

void View::insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index) {
    // Null, this view itself and any ancestor of it are refused, since adding them would make a
    // cycle.
    if (!view || view.get() == this || isDescendantOfView(*view)) {
        return;
    }
    // Keeps this view alive across the hooks and is passed to them and stored as the new
    // superview.
    auto self = shared_from_this();
    auto oldSuperview = view->superview();
    if (oldSuperview.get() == this) {
        // Only a new place among the siblings: no move hooks.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        auto oldIndex = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The erase shifts later positions down by one. Example: [A,B,C] with A moved to index 3:
        // A is erased from 0, index becomes 2 and the result is [B,C,A].
        if (oldIndex < index) {
            --index;
        }
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        moveSubviewLayer(view);
        return;
    }

    // Captured before the move so tint inheritors are notified only when the effective tint really
    // changes.
    cg::Color oldTint = view->tintColor();
    auto oldWindow = view->window();
    auto newWindow = window();
    // Order: superview and window will-hooks on the whole subtree, the old superview's
    // willRemoveSubview, detach, insertion, layer placement, window update, then the did-hooks and
    // didAddSubview.
    view->willMoveToSuperview(self);
    // Window hooks run only when the window actually changes, not for a move within one window.
    if (oldWindow != newWindow) {
        view->notifyWillMoveToWindow(newWindow);
    }
    if (oldSuperview) {
        oldSuperview->willRemoveSubview(view);
        view->detachFromSuperview();
        oldSuperview->setNeedsLayout();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = self;
    moveSubviewLayer(view);
    if (oldWindow != newWindow) {
        view->moveToWindow(newWindow);
        view->notifyDidMoveToWindow();
    }
    view->didMoveToSuperview();
    didAddSubview(view);
    // A view with its own tint keeps it whatever its new ancestors are.
    if (!view->tintColor_ && view->tintColor() != oldTint) {
        view->notifyTintChangeToInheritors();
    }
    // Both the new superview and the moved view are marked for layout.
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::detachFromSuperview() {
    // Unlinks without any hooks; both callers run the hooks around this call.
    auto oldSuperview = superview();
    if (!oldSuperview) {
        return;
    }
    auto self = shared_from_this();
    auto& siblings = oldSuperview->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    layer()->detachFromSuperlayer();
    // Constraints held by the old superview or any of its ancestors that mention this view or its
    // descendants are dropped.
    for (auto ancestor = oldSuperview; ancestor; ancestor = ancestor->superview()) {
        ancestor->dropConstraintsReferringTo(*this);
    }
    superview_.reset();
}

void View::removeFromSuperview() {
    auto oldSuperview = superview();
    if (!oldSuperview) {
        return;
    }
    auto self = shared_from_this();  // the superview held the last reference, maybe
    cg::Color oldTint = tintColor();
    // moveToWindow never sets window_ on a Window, so a removed Window sends no window hooks.
    bool leavesWindow = window() != nullptr && dynamic_cast<Window*>(this) == nullptr;
    willMoveToSuperview(nullptr);
    if (leavesWindow) {
        notifyWillMoveToWindow(nullptr);
    }
    oldSuperview->willRemoveSubview(self);
    detachFromSuperview();
    if (leavesWindow) {
        moveToWindow(nullptr);
        notifyDidMoveToWindow();
    }
    didMoveToSuperview();
    if (!tintColor_ && tintColor() != oldTint) {
        notifyTintChangeToInheritors();
    }
    oldSuperview->setNeedsLayout();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) {
        // In insertSubviewAt the erase turns size() into size()-1, which is the last position of
        // the shortened list.
        insertSubviewAt(view, subviews_.size());
    }
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) {
        insertSubviewAt(view, 0);
    }
}

std::shared_ptr<View> View::viewWithTag(std::int64_t tag) {
    // Depth-first, this view before its subviews and subviews in order; the first match wins.
    if (tag_ == tag) {
        return shared_from_this();
    }
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void View::moveToWindow(const std::shared_ptr<Window>& newWindow) {
    // A Window leaves its own window_ untouched; only its descendants get the new window.
    if (dynamic_cast<Window*>(this) == nullptr) {
        window_ = newWindow;
    }
    for (const auto& sub : subviews_) {
        sub->moveToWindow(newWindow);
    }
}

void View::notifyWillMoveToWindow(const std::shared_ptr<Window>& newWindow) {
    // keep holds this view if a hook removes it; the subview list is copied so hooks may change it
    // during the walk.
    auto keep = shared_from_this();
    willMoveToWindow(newWindow);
    auto children = subviews_;
    for (const auto& sub : children) {
        sub->notifyWillMoveToWindow(newWindow);
    }
}

void View::notifyDidMoveToWindow() {
    auto keep = shared_from_this();
    didMoveToWindow();
    auto children = subviews_;
    for (const auto& sub : children) {
        sub->notifyDidMoveToWindow();
    }
    // A view that ended up in a window is marked for layout after all hooks of its subtree ran.
    if (window()) {
        setNeedsLayout();
    }
}

// --- Look -----------------------------------------------------------------------------

bool View::isHidden() const {
    return layer()->isHidden();
}

void View::setHidden(bool hidden) {
    layer()->setHidden(hidden);
}

double View::alpha() const {
    return layer()->opacity();
}

void View::setAlpha(double alpha) {
    // NaN is ignored and other values are clamped, e.g. 1.5 becomes 1 and -0.2 becomes 0.
    if (std::isnan(alpha)) {
        return;
    }
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == layer()->opacity()) {
        return;
    }
    Animator::shared().propertyWillChange(*this, Animator::Property::Opacity, presentationAlpha(),
                                          alpha);
    layer()->setOpacity(alpha);
}

std::optional<cg::Color> View::backgroundColor() const {
    return layer()->backgroundColor();
}

void View::setBackgroundColor(const std::optional<cg::Color>& colour) {
    if (colour == layer()->backgroundColor()) {
        return;
    }
    Animator::shared().propertyWillChange(*this, Animator::Property::BackgroundColor,
                                          presentationBackgroundColor(), colour);
    layer()->setBackgroundColor(colour);
}

bool View::clipsToBounds() const {
    return layer()->masksToBounds();
}

void View::setClipsToBounds(bool clips) {
    layer()->setMasksToBounds(clips);
}

cg::Color View::tintColor() const {
    // The effective tint is the nearest own tint on the way up, else the default.
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v->tintColor_) {
            return *v->tintColor_;
        }
    }
    return defaultTintColor();
}

void View::setTintColor(const std::optional<cg::Color>& colour) {
    cg::Color old = tintColor();
    tintColor_ = colour;
    if (tintColor() != old) {
        notifyTintChangeToInheritors();
    }
}

void View::notifyTintChangeToInheritors() {
    tintColorDidChange();
    // Descent stops at subviews with their own tint, since neither they nor their subtrees inherit
    // this change.
    for (const auto& sub : subviews_) {
        if (!sub->tintColor_) {
            sub->notifyTintChangeToInheritors();
        }
    }
}

void View::setContentMode(ContentMode mode) {
    // Always asks for a redraw, even when the mode is unchanged.
    contentMode_ = mode;
    setNeedsDisplay();
}

void View::setNeedsDisplay() {
    // The layer is only flagged; the window, if there is one, schedules a pass.
    layer()->setNeedsDisplay();
    if (auto w = window()) {
        w->scheduleLayoutPass();
    }
}

void View::displayIfNeeded() {
    auto& l = *layer();
    if (!l.needsDisplay_) {
        return;
    }
    // Cleared before drawing so a setNeedsDisplay made inside draw stays pending.
    l.needsDisplay_ = false;
    // A one-pixel scratch context: the drawing runs, its pixels are dropped.
    gfx::ImageContext scratch({1, 1}, false, 1.0);
    draw(scratch, bounds());
}

gfx::ImagePtr View::snapshotImage(double scale) {
    layoutIfNeeded();
    cg::Rect b = bounds();
    // The negated comparisons also reject NaN sizes.
    if (!(b.size.width > 0) || !(b.size.height > 0)) {
        return nullptr;
    }
    // A non-positive or NaN scale falls back to the main screen's scale.
    gfx::ImageContext context(b.size, false, scale > 0 ? scale : Screen::main().scale());
    // Shifts so the bounds origin lands at the image's top-left corner.
    context.translateBy(-b.origin.x, -b.origin.y);
    LayerRenderer::renderAsRoot(*layer(), context);
    return context.makeImage();
}

void View::drawViewHierarchyInRect(gfx::GraphicsContext& context, const cg::Rect& rect) {
    layoutIfNeeded();
    cg::Rect b = bounds();
    if (!(b.size.width > 0) || !(b.size.height > 0) || rect.isNull()) {
        return;
    }
    // The caller's context state is saved here and restored after rendering.
    context.saveState();
    context.translateBy(rect.origin.x, rect.origin.y);
    // Maps bounds onto rect. Example: bounds 100x50 drawn into (10,10,200,100) scales by 2 on both
    // axes with the bounds origin placed at (10,10).
    context.scaleBy(rect.size.width / b.size.width, rect.size.height / b.size.height);
    context.translateBy(-b.origin.x, -b.origin.y);
    LayerRenderer::renderAsRoot(*layer(), context);
    context.restoreState();
}

// --- Layout ---------------------------------------------------------------------------

void View::setNeedsLayout() {
    // Only flags and schedules; the layout itself runs later in layoutIfNeeded or the scheduled
    // pass.
    needsLayout_ = true;
    if (auto w = window()) {
        w->scheduleLayoutPass();
    }
}

void View::layoutIfNeeded() {
    auto root = shared_from_this();
    // The loop runs to the top, so root is the highest ancestor still needing layout, or this view
    // if none does; ancestors then lay out before this view.
    for (auto v = superview(); v; v = v->superview()) {
        if (v->needsLayout_) {
            root = v;
        }
    }
    root->layoutSubtreeIfNeeded();
    // A second pass on this view covers it being moved out of root's subtree during that layout or
    // flagged again by its own layout.
    if (root.get() != this) {
        layoutSubtreeIfNeeded();
    }
}

void View::layoutSubtreeIfNeeded() {
    auto keep = shared_from_this();
    if (needsLayout_) {
        // Cleared before layoutSubviews so flags set during it stay for the next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    auto children = subviews_;
    for (const auto& sub : children) {
        // Skips children that an earlier layout in this loop removed.
        if (sub->superview().get() == this) {
            sub->layoutSubtreeIfNeeded();
        }
    }
}

void View::layoutSubviews() {
    applyConstraints();
}

void View::applyConstraints() {
    LayoutSolver(*this).solveAndApply();
}

void View::invalidateIntrinsicContentSize() {
    // The superview is marked as well, since its layout may depend on this view's size.
    setNeedsLayout();
    if (auto s = superview()) {
        s->setNeedsLayout();
    }
}

void View::sizeToFit() {
    // Keeps the frame's origin; setFrame turns the fitted size into untransformed bounds.
    cg::Size size = sizeThatFits(bounds().size);
    cg::Rect f = frame();
    setFrame({f.origin, size});
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    // Null and already-owned constraints are ignored; one owned by another view is moved here.
    if (!constraint ||
        std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end()) {
        return;
    }
    if (auto previous = constraint->owner(); previous && previous.get() != this) {
        previous->removeConstraint(constraint);
    }
    constraints_.push_back(constraint);
    constraint->setOwner(weak_from_this());
    setNeedsLayout();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        addConstraint(c);
    }
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (it == constraints_.end()) {
        return;
    }
    constraints_.erase(it);
    constraint->setOwner({});
    setNeedsLayout();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        removeConstraint(c);
    }
}

void View::dropConstraintsReferringTo(const View& removed) {
    auto refersToRemoved = [&](const std::shared_ptr<LayoutConstraint>& c) {
        auto first = c->firstItem();
        auto second = c->secondItem();
        // A constraint goes when an item it needs has expired or lies inside the removed subtree.
        bool gone = !first || (c->hasSecondItem() && !second);
        return gone || first->isDescendantOfView(removed) ||
               (second && second->isDescendantOfView(removed));
    };
    // stable_partition keeps the surviving constraints in their order and moves the dropped ones
    // to the tail.
    auto dropped = std::stable_partition(constraints_.begin(), constraints_.end(),
                                         [&](const auto& c) { return !refersToRemoved(c); });
    if (dropped == constraints_.end()) {
        return;
    }
    for (auto it = dropped; it != constraints_.end(); ++it) {
        (*it)->setOwner({});
    }
    constraints_.erase(dropped, constraints_.end());
    setNeedsLayout();
}

// --- Coordinates and hit testing ------------------------------------------------------

cg::Point View::convertPointToSuperview(cg::Point point) const {
    const auto& l = *layer();
    const auto& b = l.bounds();
    // Made relative to the bounds centre, transformed, then offset by the position. Example:
    // bounds (0,0,100,40), position (200,100), identity: (0,0) becomes (-50,-20) and then
    // (150,80).
    cg::Point local{point.x - (b.origin.x + b.size.width / 2),
                    point.y - (b.origin.y + b.size.height / 2)};
    cg::Point moved = l.affineTransform().apply(local);
    return {moved.x + l.position().x, moved.y + l.position().y};
}

cg::Point View::convertPointFromSuperview(cg::Point point) const {
    const auto& l = *layer();
    const auto& b = l.bounds();
    // Inverse of convertPointToSuperview: subtract the position, undo the transform, add back the
    // bounds centre.
    cg::Point relative{point.x - l.position().x, point.y - l.position().y};
    cg::Point local = l.affineTransform().isIdentity()
                          ? relative
                          : l.affineTransform().inverted().apply(relative);
    return {local.x + b.origin.x + b.size.width / 2, local.y + b.origin.y + b.size.height / 2};
}

cg::Point View::convertPointToView(cg::Point point, const View* view) const {
    cg::Point p = point;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        // Reaching the target view on the way up returns at once without passing through the root.
        if (v == view) {
            return p;
        }
        // The root's own geometry is not applied, so root coordinates are the topmost view's
        // bounds coordinates.
        if (v->superview_.lock()) {
            p = v->convertPointToSuperview(p);
        }
    }
    // `p` is now in the coordinates of our topmost ancestor (the window).
    return view ? view->convertPointFromView(p, nullptr) : p;
}

cg::Point View::convertPointFromView(cg::Point point, const View* view) const {
    // A null view means the root's coordinates.
    cg::Point rootPoint = view ? view->convertPointToView(point, nullptr) : point;
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        chain.push_back(v);
    }
    cg::Point p = rootPoint;
    // From the child of the root down to this view.
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
        p = chain[i]->convertPointFromSuperview(p);
    }
    return p;
}

namespace {

template <class Convert>
cg::Rect convertCorners(const cg::Rect& rect, Convert convert) {
    // A null rect passes through unchanged.
    if (rect.isNull()) {
        return rect;
    }
    cg::Rect s = rect.standardized();
    cg::Point corners[4] = {
        {s.minX(), s.minY()}, {s.maxX(), s.minY()}, {s.minX(), s.maxY()}, {s.maxX(), s.maxY()}};
    // The result is the bounding box of the four converted corners, so a rotated rect grows to
    // enclose them.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (auto c : corners) {
        cg::Point p = convert(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

cg::Rect View::convertRectToView(const cg::Rect& rect, const View* view) const {
    return convertCorners(rect, [&](cg::Point p) { return convertPointToView(p, view); });
}

cg::Rect View::convertRectFromView(const cg::Rect& rect, const View* view) const {
    return convertCorners(rect, [&](cg::Point p) { return convertPointFromView(p, view); });
}

bool View::pointInside(cg::Point point, const Event*) const {
    return bounds().contains(point);
}

std::shared_ptr<View> View::hitTest(cg::Point point, const Event* event) {
    // Hidden, non-interactive or nearly transparent views, alpha below 0.01, hide their whole
    // subtree from hits.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) {
        return nullptr;
    }
    // A subview reaching outside this view's bounds cannot be hit there.
    if (!pointInside(point, event)) {
        return nullptr;
    }
    // Copied so overrides may change subviews; walked last to first so the frontmost subview wins.
    auto children = subviews_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->convertPointFromSuperview(point), event)) {
            return hit;
        }
    }
    return shared_from_this();
}

// --- Touches and gestures -------------------------------------------------------------

void View::touchesBegan(const TouchSet& touches, const Event& event) {
    // Default touch handling hands the touches up the superview chain unchanged.
    if (auto s = superview()) {
        s->touchesBegan(touches, event);
    }
}

void View::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto s = superview()) {
        s->touchesMoved(touches, event);
    }
}

void View::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto s = superview()) {
        s->touchesEnded(touches, event);
    }
}

void View::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto s = superview()) {
        s->touchesCancelled(touches, event);
    }
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) {
        return;
    }
    // A recogniser belongs to one view at a time: adding it here removes it from the previous one,
    // and a repeated add leaves one entry.
    if (auto previous = recognizer->view(); previous && previous.get() != this) {
        previous->removeGestureRecognizer(recognizer);
    }
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) ==
        gestureRecognizers_.end()) {
        gestureRecognizers_.push_back(recognizer);
    }
    recognizer->attachToView(weak_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) {
        return;
    }
    // keep holds the recogniser until it is detached, since the list may have held the last
    // reference.
    auto keep = *it;
    gestureRecognizers_.erase(it);
    keep->attachToView({});
}

// --- Animation ------------------------------------------------------------------------

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    // Forwards to the shared animator with no delay and no options.
    Animator::shared().animate(duration, 0, AnimationOptions::None, animations,
                               std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options,
                   const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    Animator::shared().animate(duration, delay, options, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    Animator::shared().performWithoutAnimation(changes);
}

bool View::areAnimationsEnabled() {
    return Animator::shared().animationsEnabled();
}

void View::setAnimationsEnabled(bool enabled) {
    Animator::shared().setAnimationsEnabled(enabled);
}

namespace {

template <class T>
T presented(const View& view, Animator::Property property, T model) {
    // Uses the animator's value for this property when it has one, else the model value from the
    // layer.
    auto value = Animator::shared().presentationValue(view, property);
    return value ? std::get<T>(*value) : model;
}

}  // namespace

cg::Point View::presentationCenter() const {
    return presented(*this, Animator::Property::Position, layer()->position());
}

cg::Rect View::presentationBounds() const {
    return presented(*this, Animator::Property::Bounds, layer()->bounds());
}

double View::presentationAlpha() const {
    return presented(*this, Animator::Property::Opacity, layer()->opacity());
}

std::optional<cg::Color> View::presentationBackgroundColor() const {
    return presented(*this, Animator::Property::BackgroundColor, layer()->backgroundColor());
}

cg::AffineTransform View::presentationTransform() const {
    return presented(*this, Animator::Property::Transform, layer()->affineTransform());
}

cg::Rect View::presentationFrame() const {
    // Built from the presented centre, bounds and transform, so during an animation it follows the
    // presented values rather than the model ones.
    return boxAround(presentationCenter(), presentationBounds(), presentationTransform());
}

bool View::hasRunningAnimations() const {
    return Animator::shared().isAnimating(*this);
}

}  // namespace ui
