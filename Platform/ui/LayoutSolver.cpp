/*
 * Resolves the Equal constraints a container holds into frames for the views they name, by
 * propagating known values along the relations. The constructor filters the constraints once.
 * solveAndApply then builds one Item per view, with the container's item first and already fully
 * known. It runs rounds of propagate over every constraint and, when a round fixes nothing, falls
 * back to sizes and then to anchoring one view. Each Axis keeps four optional values, and resolve
 * fills the other two as soon as two are known. At the end, apply writes each resolved axis back
 * through centre and bounds.
 */
#include "Platform/ui/LayoutSolver.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/View.h"

namespace ui {

namespace {

constexpr double kTolerance = 1e-6;

// 0 is the horizontal axis and 1 the vertical. NotAnAttribute also maps to 0, but the constructor
// drops such constraints before any lookup.
int axisOf(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::Top:
        case LayoutAttribute::Bottom:
        case LayoutAttribute::Height:
        case LayoutAttribute::CenterY:
            return 1;
        default:
            return 0;
    }
}

enum class Slot { Min, Max, Center, Size, None };

Slot slotOf(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::Left:
        case LayoutAttribute::Leading:
        case LayoutAttribute::Top:
            return Slot::Min;
        case LayoutAttribute::Right:
        case LayoutAttribute::Trailing:
        case LayoutAttribute::Bottom:
            return Slot::Max;
        case LayoutAttribute::CenterX:
        case LayoutAttribute::CenterY:
            return Slot::Center;
        case LayoutAttribute::Width:
        case LayoutAttribute::Height:
            return Slot::Size;
        case LayoutAttribute::NotAnAttribute:
            break;
    }
    return Slot::None;
}

// Slot::None falls to size here. It cannot arrive, because constraints with a None slot are
// filtered out in the constructor.
std::optional<double>& slotRef(auto& axis, Slot slot) {
    switch (slot) {
        case Slot::Min:
            return axis.min;
        case Slot::Max:
            return axis.max;
        case Slot::Center:
            return axis.center;
        default:
            return axis.size;
    }
}

// Example: origin 10 and size 40 give Min 10, Max 50, Center 30, Size 40.
double fromRect(const cg::Rect& r, int axis, Slot slot) {
    double origin = axis == 0 ? r.origin.x : r.origin.y;
    double size = axis == 0 ? r.size.width : r.size.height;
    switch (slot) {
        case Slot::Min:
            return origin;
        case Slot::Max:
            return origin + size;
        case Slot::Center:
            return origin + size / 2;
        default:
            return size;
    }
}

// The untransformed frame of `view` in the coordinates of `container`.
cg::Rect alignmentFrame(const View& view, const View& container) {
    // The frame is built from centre and bounds rather than from the transformed frame. Example:
    // centre (50,20) and bounds 40x10 give (30,15,40,10). A centre in a deeper superview is
    // converted into the container's coordinates first.
    cg::Point center = view.center();
    if (auto s = view.superview(); s && s.get() != &container) {
        center = s->convertPointToView(center, &container);
    }
    cg::Size size = view.bounds().size;
    return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
}

}  // namespace

LayoutSolver::LayoutSolver(View& container)
    : container_(container), containerRect_(container.constraintContainerRect()) {
    auto usable = [&](const std::shared_ptr<LayoutConstraint>& c) {
        if (c->relation() != LayoutRelation::Equal) {
            return false;
        }
        auto first = c->firstItem();
        // A constraint counts only if both of its items lie under the container and both
        // attributes map to a slot. Inequalities are dropped here.
        if (!first || !first->isDescendantOfView(container_) ||
            slotOf(c->firstAttribute()) == Slot::None) {
            return false;
        }
        if (c->hasSecondItem()) {
            auto second = c->secondItem();
            return second && second->isDescendantOfView(container_) &&
                   slotOf(c->secondAttribute()) != Slot::None;
        }
        return true;
    };
    for (const auto& c : container_.constraints()) {
        if (usable(c)) {
            constraints_.push_back(c);
        }
    }
    for (const auto& sub : container_.subviews()) {
        for (const auto& c : sub->constraints()) {
            // From subviews, only constraints naming that subview alone are taken, such as its
            // fixed width; constraints between views are read from the container.
            bool onItself =
                c->firstItem() == sub && (!c->hasSecondItem() || c->secondItem() == sub);
            if (onItself && usable(c)) {
                constraints_.push_back(c);
            }
        }
    }
}

LayoutSolver::Item* LayoutSolver::itemFor(const std::shared_ptr<View>& view) {
    for (auto& item : items_) {
        if (item.view == view) {
            return &item;
        }
    }
    Item item;
    item.view = view;
    // The container's four values per axis come from containerRect_ and are marked resolved at
    // once. fix refuses containers, so these values never change.
    item.isContainer = view.get() == &container_;
    if (item.isContainer) {
        item.current = containerRect_;
        for (auto& axis : item.axis) {
            axis.resolved = true;
        }
        for (int a = 0; a < 2; ++a) {
            item.axis[a].min = fromRect(containerRect_, a, Slot::Min);
            item.axis[a].max = fromRect(containerRect_, a, Slot::Max);
            item.axis[a].center = fromRect(containerRect_, a, Slot::Center);
            item.axis[a].size = fromRect(containerRect_, a, Slot::Size);
        }
    } else {
        item.current = alignmentFrame(*view, container_);
    }
    items_.push_back(item);
    return &items_.back();
}

std::optional<double> LayoutSolver::valueOf(const Item& item, LayoutAttribute attribute) const {
    const Axis& axis = item.axis[axisOf(attribute)];
    Slot slot = slotOf(attribute);
    switch (slot) {
        case Slot::Min:
            return axis.min;
        case Slot::Max:
            return axis.max;
        case Slot::Center:
            return axis.center;
        default:
            return axis.size;
    }
}

void LayoutSolver::resolve(Axis& a) {
    if (a.resolved) {
        return;
    }
    // The first matching pair of known values decides. When size, min and max are all present, min
    // plus size overwrites max.
    if (a.size && a.min) {
        a.max = *a.min + *a.size;
    } else if (a.size && a.max) {
        a.min = *a.max - *a.size;
    } else if (a.size && a.center) {
        a.min = *a.center - *a.size / 2;
        a.max = *a.center + *a.size / 2;
    } else if (a.min && a.max) {
        a.size = *a.max - *a.min;
    } else if (a.min && a.center) {
        a.size = 2 * (*a.center - *a.min);
        a.max = *a.min + *a.size;
    } else if (a.max && a.center) {
        a.size = 2 * (*a.max - *a.center);
        a.min = *a.max - *a.size;
    } else {
        return;
    }
    // Size and centre are recomputed from min and max, so all four values agree. Example: min 10
    // and centre 30 give size 40 and max 50.
    a.size = *a.max - *a.min;
    a.center = (*a.min + *a.max) / 2;
    a.resolved = true;
}

bool LayoutSolver::fix(Item& item, LayoutAttribute attribute, double value) {
    if (item.isContainer || !std::isfinite(value)) {
        return false;
    }
    Axis& axis = item.axis[axisOf(attribute)];
    // The axis is marked as taking part even when the value is refused, so apply and the anchoring
    // step treat it as laid out.
    axis.constrained = true;
    auto& slot = slotRef(axis, slotOf(attribute));
    if (slot) {
        return false;  // fixed before (or derivable): the first value wins
    }
    slot = value;
    resolve(axis);
    return true;
}

bool LayoutSolver::propagate(const LayoutConstraint& c) {
    Item* first = itemFor(c.firstItem());
    if (!c.hasSecondItem()) {
        // A fixed value that is already known only marks the axis. It reports no change, so the
        // rounds can end.
        if (valueOf(*first, c.firstAttribute())) {
            first->axis[axisOf(c.firstAttribute())].constrained = true;
            return false;
        }
        return fix(*first, c.firstAttribute(), c.constant());
    }
    Item* second = itemFor(c.secondItem());
    first = itemFor(c.firstItem());  // the vector may have grown
    auto v1 = valueOf(*first, c.firstAttribute());
    auto v2 = valueOf(*second, c.secondAttribute());
    if (v2 && !v1) {
        // Example: for b.Left = 1 * a.Right + 8 with a.Right at 50, b.Left becomes 58. The next
        // branch runs the same relation backwards: (58 - 8) / 1 = 50.
        return fix(*first, c.firstAttribute(), c.multiplier() * *v2 + c.constant());
    }
    // A multiplier near zero cannot be inverted, so the second side is then left for a later
    // round.
    if (v1 && !v2 && std::abs(c.multiplier()) > kTolerance) {
        return fix(*second, c.secondAttribute(), (*v1 - c.constant()) / c.multiplier());
    }
    if (!v1 && !v2) {
        // Mark both as taking part, so a stall knows whom to anchor.
        first->axis[axisOf(c.firstAttribute())].constrained = true;
        second->axis[axisOf(c.secondAttribute())].constrained = true;
    }
    return false;
}

bool LayoutSolver::fallBackToSizes() {
    bool changed = false;
    for (auto& item : items_) {
        if (item.isContainer) {
            continue;
        }
        for (int a = 0; a < 2; ++a) {
            Axis& axis = item.axis[a];
            // Partial means a position is known but no second value has arrived for the axis.
            bool partial = !axis.resolved && (axis.min || axis.max || axis.center);
            if (!partial) {
                continue;
            }
            cg::Size intrinsic = item.view->intrinsicContentSize();
            double want = a == 0 ? intrinsic.width : intrinsic.height;
            // A negative or non-finite intrinsic size falls back to the view's current size on
            // that axis.
            if (want < 0 || !std::isfinite(want)) {
                want = fromRect(item.current, a, Slot::Size);
            }
            axis.size = want;
            resolve(axis);
            changed = true;
        }
    }
    return changed;
}

bool LayoutSolver::anchorOneItem() {
    auto unresolvedAxis = [](Item& item, int a) {
        Axis& axis = item.axis[a];
        // Only axes that take part in a relation and know no value at all can be anchored; an axis
        // with partial values is left to fallBackToSizes.
        return !item.isContainer && axis.constrained && !axis.resolved && !axis.min && !axis.max &&
               !axis.center && !axis.size;
    };
    auto anchor = [&](Item& item, int a) {
        Axis& axis = item.axis[a];
        // Anchoring keeps the view's current leading edge and size, which resolve turns into all
        // four values.
        axis.min = fromRect(item.current, a, Slot::Min);
        axis.size = fromRect(item.current, a, Slot::Size);
        resolve(axis);
    };
    // Prefer a view that others are placed against (a second item).
    for (const auto& c : constraints_) {
        if (!c->hasSecondItem()) {
            continue;
        }
        Item* second = itemFor(c->secondItem());
        int a = axisOf(c->secondAttribute());
        if (unresolvedAxis(*second, a)) {
            anchor(*second, a);
            return true;
        }
    }
    for (auto& item : items_) {
        for (int a = 0; a < 2; ++a) {
            if (unresolvedAxis(item, a)) {
                anchor(item, a);
                return true;
            }
        }
    }
    return false;
}

void LayoutSolver::apply(Item& item) {
    cg::Rect r = item.current;
    for (int a = 0; a < 2; ++a) {
        const Axis& axis = item.axis[a];
        if (!axis.constrained || !axis.resolved) {
            continue;
        }
        // A negative size from the relations is clamped to 0, and the origin is placed around the
        // solved centre.
        double size = std::max(0.0, *axis.size);
        if (a == 0) {
            r.origin.x = *axis.center - size / 2;
            r.size.width = size;
        } else {
            r.origin.y = *axis.center - size / 2;
            r.size.height = size;
        }
    }
    // An unchanged frame skips setCenter and setBounds.
    if (r == item.current) {
        return;
    }
    View& view = *item.view;
    cg::Point center = r.center();
    if (auto s = view.superview(); s && s.get() != &container_) {
        // The centre is converted back into the view's own superview coordinates. The bounds keep
        // their origin, so the transform and any scroll offset stay as they were.
        center = s->convertPointFromView(center, &container_);
    }
    view.setCenter(center);
    cg::Rect b = view.bounds();
    view.setBounds({b.origin, r.size});
}

void LayoutSolver::solveAndApply() {
    if (constraints_.empty()) {
        return;
    }
    // Each constraint names at most two views, plus the container, so with this reserve the vector
    // never reallocates. The Item pointers returned by itemFor therefore stay valid within a call.
    items_.reserve(constraints_.size() * 2 + 1);
    // The container is added first so that its values are known before any propagation.
    itemFor(container_.shared_from_this());
    // Each round fixes at least one value, so the rounds are bounded by the values.
    std::size_t limit = 8 * (constraints_.size() + 2) * 4;
    // Example: 3 constraints give 8 * 5 * 4 = 160 rounds at most. The loop stops early once
    // propagation, fallback and anchoring all report no change.
    for (std::size_t round = 0; round < limit; ++round) {
        bool changed = false;
        for (const auto& c : constraints_) {
            changed |= propagate(*c);
        }
        if (changed) {
            continue;
        }
        if (fallBackToSizes() || anchorOneItem()) {
            continue;
        }
        break;
    }
    for (auto& item : items_) {
        if (!item.isContainer) {
            apply(item);
        }
    }
}

}  // namespace ui
