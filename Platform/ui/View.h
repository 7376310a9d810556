#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/cg/AffineTransform.h"
#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/gfx/GraphicsContext.h"
#include "Platform/gfx/Image.h"
#include "Platform/rt/LiveTally.h"
#include "Platform/ui/AnimationOptions.h"
#include "Platform/ui/Layer.h"

namespace ui {

class Event;
class GestureRecognizer;
class LayoutConstraint;
class Touch;
class Window;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// How a view fits its content (an image view's image, a layer's contents) into its
// bounds. The numbers are the platform's.
enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,  // drawn like ScaleToFill; the view is redrawn when its size changes
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// A rectangle of the screen in a tree of views: geometry, look, layout, touches and
// gesture recognisers. Views are shared objects: a superview owns its subviews, the
// links up (superview, window) are weak.
//
// Two-phase set-up: the constructor only sets defaults; `initialise(frame)` runs right
// after construction (View::make does both) so that subclasses can rely on virtual
// calls. A subclass overriding `initialise` calls its base version first.
//
// Geometry lives in the backing layer: `frame` is derived from `center`, `bounds` and
// `transform`, and `bounds.origin` shifts the subviews (a scroll view's offset).
// Live views count in rt::LiveCount<View>.
class View : public std::enable_shared_from_this<View>, public rt::LiveCount<View> {
  public:
    // Makes a T and runs its `initialise(args...)`.
    template <class T = View, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto view = std::make_shared<T>();
        view->initialise(std::forward<Args>(args)...);
        return view;
    }
    static std::shared_ptr<View> create(const cg::Rect& frame = {}) { return make<View>(frame); }

    View();
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    virtual void initialise(const cg::Rect& frame);

    // --- Geometry -------------------------------------------------------------------
    cg::Rect frame() const;
    virtual void setFrame(const cg::Rect& frame);
    cg::Rect bounds() const;
    virtual void setBounds(const cg::Rect& bounds);
    cg::Point center() const;
    void setCenter(cg::Point center);
    cg::AffineTransform transform() const;
    void setTransform(const cg::AffineTransform& transform);

    // --- Hierarchy ------------------------------------------------------------------
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window this view is shown in, if any (a window answers itself).
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // Adds on top of the other subviews. A view that has a superview is moved; adding
    // a view to itself or to one of its own subviews is ignored (it would make a cycle).
    void addSubview(const std::shared_ptr<View>& view);
    // Inserts at `index` in the subviews (clamped to the end).
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    // Also drops the constraints of the former ancestors that refer to this view or to
    // a view inside it.
    void removeFromSuperview();
    bool isDescendantOfView(const View& view) const;
    // This view or the first view below it (depth first, in subview order) with `tag`.
    std::shared_ptr<View> viewWithTag(std::int64_t tag);

    // Hooks around moves, for subclasses. Window hooks run on the moved view and on
    // every view inside it, parents first.
    virtual void willMoveToSuperview(const std::shared_ptr<View>& newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<Window>& newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View>& subview) {}
    virtual void willRemoveSubview(const std::shared_ptr<View>& subview) {}

    // --- Look -----------------------------------------------------------------------
    const std::shared_ptr<Layer>& layer() const;

    bool isHidden() const;
    void setHidden(bool hidden);
    double alpha() const;
    // Clamped to 0...1; NaN is ignored.
    void setAlpha(double alpha);
    std::optional<cg::Color> backgroundColor() const;
    virtual void setBackgroundColor(const std::optional<cg::Color>& colour);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    // The own tint colour, else the superview's, else the system blue.
    cg::Color tintColor() const;
    // No value: inherit again. Views below that inherit hear `tintColorDidChange`.
    void setTintColor(const std::optional<cg::Color>& colour);
    virtual void tintColorDidChange() {}
    static cg::Color defaultTintColor() { return cg::Color::rgba(0.0, 122.0 / 255.0, 1.0); }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode);
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // --- Drawing --------------------------------------------------------------------
    // Asks for a redraw: in a window, `draw` runs in the window's next update pass;
    // every render of the tree draws anew anyway.
    void setNeedsDisplay();
    // Runs `draw` now if a redraw is pending (for the side effects some views have in
    // their drawing, such as rebuilding their layers); what it draws is not kept.
    void displayIfNeeded();
    // Custom drawing in bounds coordinates, between the layer's contents and the
    // sublayers. The base view draws nothing. Called whenever the tree is rendered (so
    // it must draw the same picture each time it runs) and once per setNeedsDisplay in
    // a window's update pass.
    virtual void draw(gfx::GraphicsContext& context, const cg::Rect& rect) {}
    // Runs before the view's layer is rendered: a view that shows an image made
    // elsewhere (a GL frame) puts it into its layer's contents here.
    virtual void displayLayer(Layer& layer) {}
    // Renders this view and everything inside it, as shown at this moment (animations
    // included), into a new image of the bounds size at `scale` pixels per point (0: the
    // main screen's scale). Lays the tree out first. A hidden view gives a transparent
    // image; a view without size gives none.
    gfx::ImagePtr snapshotImage(double scale = 0);
    // Draws this view and everything inside it into `context`, with the view's bounds
    // mapped onto `rect` of the context's user space.
    void drawViewHierarchyInRect(gfx::GraphicsContext& context, const cg::Rect& rect);

    // --- Layout ---------------------------------------------------------------------
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out at once what is pending: from the topmost ancestor that waits for a
    // layout pass, then this view and every view inside it that waits.
    void layoutIfNeeded();
    // The layout pass of this view: the base version evaluates the constraints this view
    // holds, moving and sizing the views they name. Overrides call it first.
    virtual void layoutSubviews();

    static constexpr double kNoIntrinsicMetric = -1.0;
    // The size the content wants; kNoIntrinsicMetric in a dimension that has none.
    virtual cg::Size intrinsicContentSize() const {
        return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    }
    void invalidateIntrinsicContentSize();
    // The size that best fits the content within `size`; the base view answers its own size.
    virtual cg::Size sizeThatFits(cg::Size size) const { return bounds().size; }
    void sizeToFit();

    // Constraints held by this view, evaluated in its layout pass. They may name this
    // view and any view inside it.
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const {
        return constraints_;
    }
    // Kept for the callers that switch it off before constraining a view; constraints
    // apply either way.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool on) { translatesAutoresizing_ = on; }
    // The rectangle that this view's edges stand for when its constraints pin views
    // inside it: its bounds (a scroll view: its content).
    virtual cg::Rect constraintContainerRect() const { return bounds(); }

    // --- Coordinates and hit testing ------------------------------------------------
    // A null `view` means the coordinates of this view's window (or of the topmost
    // ancestor when the view is in no window).
    cg::Point convertPointToView(cg::Point point, const View* view) const;
    cg::Point convertPointFromView(cg::Point point, const View* view) const;
    cg::Rect convertRectToView(const cg::Rect& rect, const View* view) const;
    cg::Rect convertRectFromView(const cg::Rect& rect, const View* view) const;
    // Point in the superview's coordinates and back.
    cg::Point convertPointToSuperview(cg::Point point) const;
    cg::Point convertPointFromSuperview(cg::Point point) const;

    // The deepest visible, interactive view that contains `point` (in this view's
    // coordinates): subviews are asked front to back, each through its own
    // `pointInside`. Hidden views, views with alpha below 0.01 and views that do not
    // take user interaction are skipped with everything inside them.
    virtual std::shared_ptr<View> hitTest(cg::Point point, const Event* event);
    virtual bool pointInside(cg::Point point, const Event* event) const;

    // --- Touches and gestures -------------------------------------------------------
    // Touches that reach the view. The base view passes them on to its superview.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Asked before a recogniser attached to this view leaves its possible state.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

    // --- Animation ------------------------------------------------------------------
    // View animations on the main run loop's clock. Inside `animations`, changes of
    // frame, bounds, centre, transform, alpha and background colour take their end
    // values at once and are shown moving there over `duration` seconds (after
    // `delay`). `completion` runs once the clock passes the end, with finished YES,
    // or with NO when a later change of one of its properties (animated or not) took
    // over before. A completion never runs inside the call that started it.
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // What is shown at this moment while an animation runs (the model values otherwise).
    cg::Rect presentationFrame() const;
    cg::Point presentationCenter() const;
    cg::Rect presentationBounds() const;
    double presentationAlpha() const;
    std::optional<cg::Color> presentationBackgroundColor() const;
    cg::AffineTransform presentationTransform() const;
    bool hasRunningAnimations() const;

  protected:
    // The layer class of this view; called once, on first use of the layer.
    virtual std::shared_ptr<Layer> makeBackingLayer() const { return Layer::create(); }

  private:
    friend class Window;
    friend class Animator;

    void insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index);
    void moveSubviewLayer(const std::shared_ptr<View>& view);
    void detachFromSuperview();
    void moveToWindow(const std::shared_ptr<Window>& newWindow);
    void notifyWillMoveToWindow(const std::shared_ptr<Window>& newWindow);
    void notifyDidMoveToWindow();
    void dropConstraintsReferringTo(const View& removed);
    void layoutSubtreeIfNeeded();
    void notifyTintChangeToInheritors();
    void applyConstraints();

    mutable std::shared_ptr<Layer> layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Window> window_;
    std::optional<cg::Color> tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::int64_t tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    bool translatesAutoresizing_ = true;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
