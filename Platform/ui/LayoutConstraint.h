#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

enum class LayoutAttribute {
    NotAnAttribute,
    Left,
    Right,
    Top,
    Bottom,
    Leading,   // Left: all our texts run left to right
    Trailing,  // Right
    Width,
    Height,
    CenterX,
    CenterY,
};

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// One linear relation between two views' edges, centres or sizes:
//   firstItem.firstAttribute = multiplier * secondItem.secondAttribute + constant
// or, without a second item, firstItem.firstAttribute = constant (fixed sizes).
// This is the small set of relations the system uses: edge pins (with constants that
// change later), fixed widths and heights, centring, and one view's edge to another's.
// The view that holds a constraint (its owner) evaluates it in its layout pass; there
// is no general solver: see LayoutSolver for how the relations are resolved. Only
// Equal relations are enforced; the others are kept but not evaluated.
//
// Items are held weakly: the views own their constraints, not the other way round.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
  public:
    using Metrics = std::map<std::string, double>;
    using Views = std::map<std::string, std::shared_ptr<View>>;

    static std::shared_ptr<LayoutConstraint> create(const std::shared_ptr<View>& firstItem,
                                                    LayoutAttribute firstAttribute,
                                                    LayoutRelation relation,
                                                    const std::shared_ptr<View>& secondItem,
                                                    LayoutAttribute secondAttribute,
                                                    double multiplier, double constant);
    // firstItem.attribute = constant.
    static std::shared_ptr<LayoutConstraint> create(const std::shared_ptr<View>& item,
                                                    LayoutAttribute attribute, double constant);

    // The constraints that the visual format describes (see VisualFormat). Throws
    // rt::Exception "InvalidVisualFormatException" for a format it cannot read, an
    // unknown view or metric name, or a `|` on a view without superview.
    static std::vector<std::shared_ptr<LayoutConstraint>> constraintsWithVisualFormat(
        const std::string& format, const Metrics& metrics, const Views& views);

    // Activation installs a constraint on the nearest view that holds both items (for a
    // constraint of one view on itself: that view's superview, else the view).
    static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& list);
    static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& list);
    bool isActive() const { return !owner_.expired(); }
    void setActive(bool active);

    std::shared_ptr<View> firstItem() const { return firstItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    std::shared_ptr<View> secondItem() const { return secondItem_.lock(); }
    bool hasSecondItem() const { return hasSecondItem_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    // A new constant takes effect in the owner's next layout pass; NaN is ignored.
    void setConstant(double constant);

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // The view that holds the constraint, if any.
    std::shared_ptr<View> owner() const { return owner_.lock(); }

    LayoutConstraint() = default;

  private:
    friend class View;
    void setOwner(std::weak_ptr<View> owner) { owner_ = std::move(owner); }

    std::weak_ptr<View> firstItem_;
    LayoutAttribute firstAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutRelation relation_ = LayoutRelation::Equal;
    std::weak_ptr<View> secondItem_;
    bool hasSecondItem_ = false;
    LayoutAttribute secondAttribute_ = LayoutAttribute::NotAnAttribute;
    double multiplier_ = 1.0;
    double constant_ = 0.0;
    std::string identifier_;
    std::weak_ptr<View> owner_;
};

using LayoutConstraintPtr = std::shared_ptr<LayoutConstraint>;

}  // namespace ui
