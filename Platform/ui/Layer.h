#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/cg/AffineTransform.h"
#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/gfx/GraphicsContext.h"
#include "Platform/gfx/Image.h"

namespace ui {

class View;

// How a layer's contents image is placed in its bounds.
enum class ContentsGravity {
    Resize,            // stretched to the bounds
    ResizeAspect,      // fitted inside, keeping its aspect ratio
    ResizeAspectFill,  // filling the bounds, keeping its aspect ratio (cut off outside)
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// A rectangle of drawn content in a tree of layers: background, contents image, corner
// radius, border, shadow, mask and sublayers. Every view is backed by one layer whose
// sublayers hold the layers of its subviews (in subview order) and any layer added by
// hand, so both draw in the order they were added.
//
// Geometry: `bounds` is the layer's own coordinate space, `position` is the middle of
// the layer in its superlayer's space (the anchor point is always the middle), and
// `affineTransform` acts around that middle. `frame` is derived from the three.
//
// Values from outside that make no sense (NaN, negative radii or widths) are replaced
// by the documented defaults instead of reaching the drawing.
class Layer : public std::enable_shared_from_this<Layer> {
  public:
    static std::shared_ptr<Layer> create();

    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry.
    const cg::Rect& bounds() const { return bounds_; }
    void setBounds(const cg::Rect& bounds);
    cg::Point position() const { return position_; }
    void setPosition(cg::Point position);
    // The upright box around the transformed bounds, in the superlayer's space.
    cg::Rect frame() const;
    // Sets position and bounds size so that, untransformed, the layer covers `frame`.
    void setFrame(const cg::Rect& frame);
    const cg::AffineTransform& affineTransform() const { return transform_; }
    // A transform that is not finite is ignored.
    void setAffineTransform(const cg::AffineTransform& transform);

    // Look.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // 0 to 1; NaN is ignored.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    // No value: no background.
    const std::optional<cg::Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::optional<cg::Color>& colour) { backgroundColor_ = colour; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = nonNegative(radius); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = nonNegative(width); }
    // Opaque black by default; no value: no border drawn.
    const std::optional<cg::Color>& borderColor() const { return borderColor_; }
    void setBorderColor(const std::optional<cg::Color>& colour) { borderColor_ = colour; }

    // Shadow: drawn under the layer's shape (background, border and contents outline)
    // offset by `shadowOffset`, softened over `shadowRadius` points. Opacity 0 (the
    // default) draws none.
    const std::optional<cg::Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(const std::optional<cg::Color>& colour) { shadowColor_ = colour; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    cg::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(cg::Size offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = nonNegative(radius); }

    // A layer whose alpha masks this one (in this layer's coordinates). The mask is not
    // part of the sublayers.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    const gfx::ImagePtr& contents() const { return contents_; }
    void setContents(gfx::ImagePtr image) { contents_ = std::move(image); }
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity) { contentsGravity_ = gravity; }
    // Pixels per point of what the layer draws itself (text, shapes); 1 by default.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);

    // Tree.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    // Adds on top. A layer already elsewhere moves; adding a layer to itself or to one
    // of its own sublayers is ignored (it would make a cycle).
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // Inserts at `index` (clamped to the end).
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer,
                             const std::shared_ptr<Layer>& sibling);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer,
                             const std::shared_ptr<Layer>& sibling);
    // For the layer of a view this removes the view from its superview, so that view
    // tree and layer tree never disagree.
    void removeFromSuperlayer();
    bool isDescendantOf(const Layer& ancestor) const;

    // The view this layer backs, if any.
    std::shared_ptr<View> owningView() const { return owningView_.lock(); }

    // Drawing is done when a tree is rendered (and, for views in a window, in the
    // window's update pass); this flag records that a redraw was asked for since.
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }

    // Draws what this kind of layer draws itself, between contents and sublayers, in
    // bounds coordinates. The plain layer draws nothing; shape and text layers draw
    // their shape and text; a view's layer lets its view draw.
    virtual void drawInContext(gfx::GraphicsContext& context);

  protected:
    static double nonNegative(double v);

  private:
    friend class View;
    friend class LayerRenderer;

    void insertAt(const std::shared_ptr<Layer>& layer, std::size_t index);
    // Removes the layer from its superlayer without asking its view (used by View).
    void detachFromSuperlayer();

    cg::Rect bounds_;
    cg::Point position_;
    cg::AffineTransform transform_;
    bool hidden_ = false;
    double opacity_ = 1.0;
    std::optional<cg::Color> backgroundColor_;
    bool masksToBounds_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    std::optional<cg::Color> borderColor_ = cg::Color::black();
    std::optional<cg::Color> shadowColor_ = cg::Color::black();
    double shadowOpacity_ = 0;
    cg::Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::shared_ptr<Layer> mask_;
    gfx::ImagePtr contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    double contentsScale_ = 1.0;
    bool needsDisplay_ = false;

    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    std::weak_ptr<View> owningView_;
};

using LayerPtr = std::shared_ptr<Layer>;

}  // namespace ui
