/*
 * Builds constraints and installs them on views. Each constraint is created through one of the two
 * create overloads, which sanitise their arguments, or through the visual-format parser. setActive
 * chooses the view that will hold the constraint and hands it to that view's addConstraint or
 * removeConstraint. The list helpers call setActive on each non-null entry. setConstant asks the
 * owner for a new layout.
 */
#include "Platform/ui/LayoutConstraint.h"

#include <cmath>

#include "Platform/ui/View.h"
#include "Platform/ui/VisualFormat.h"

namespace ui {

std::shared_ptr<LayoutConstraint> LayoutConstraint::create(const std::shared_ptr<View>& firstItem,
                                                           LayoutAttribute firstAttribute,
                                                           LayoutRelation relation,
                                                           const std::shared_ptr<View>& secondItem,
                                                           LayoutAttribute secondAttribute,
                                                           double multiplier, double constant) {
    auto c = std::make_shared<LayoutConstraint>();
    c->firstItem_ = firstItem;
    c->firstAttribute_ = firstAttribute;
    c->relation_ = relation;
    c->secondItem_ = secondItem;
    // A second item counts only with a real attribute as well; otherwise the constraint acts as a
    // fixed value, and its second attribute is forced to NotAnAttribute.
    c->hasSecondItem_ = secondItem != nullptr && secondAttribute != LayoutAttribute::NotAnAttribute;
    c->secondAttribute_ = c->hasSecondItem_ ? secondAttribute : LayoutAttribute::NotAnAttribute;
    // A non-finite multiplier becomes 1 and a non-finite constant becomes 0, so a solver never
    // receives NaN or infinity from these fields.
    c->multiplier_ = std::isfinite(multiplier) ? multiplier : 1.0;
    c->constant_ = std::isfinite(constant) ? constant : 0.0;
    return c;
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::create(const std::shared_ptr<View>& item,
                                                           LayoutAttribute attribute,
                                                           double constant) {
    return create(item, attribute, LayoutRelation::Equal, nullptr, LayoutAttribute::NotAnAttribute,
                  1.0, constant);
}

std::vector<std::shared_ptr<LayoutConstraint>> LayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, const Metrics& metrics, const Views& views) {
    return VisualFormat::parse(format, metrics, views);
}

void LayoutConstraint::setConstant(double constant) {
    // NaN and an unchanged value return early, so neither one triggers a layout pass.
    if (std::isnan(constant) || constant == constant_) {
        return;
    }
    constant_ = constant;
    if (auto o = owner()) {
        o->setNeedsLayout();
    }
}

namespace {

std::shared_ptr<View> nearestCommonAncestor(const std::shared_ptr<View>& a,
                                            const std::shared_ptr<View>& b) {
    // Walks up from `a` itself and returns the first view that `b` descends from, as
    // isDescendantOfView decides it. It returns null when no such view is found.
    for (auto v = a; v; v = v->superview()) {
        if (b->isDescendantOfView(*v)) {
            return v;
        }
    }
    return nullptr;
}

}  // namespace

void LayoutConstraint::setActive(bool active) {
    // Deactivation needs no holder search: the constraint leaves whichever view owns it now, and
    // an unowned one is left alone.
    if (!active) {
        if (auto o = owner()) {
            o->removeConstraint(shared_from_this());
        }
        return;
    }
    // Activating twice would add the constraint to a second holder, so an owned constraint stays
    // where it is.
    if (isActive()) {
        return;
    }
    auto first = firstItem();
    if (!first) {
        return;
    }
    std::shared_ptr<View> holder;
    if (auto second = secondItem()) {
        holder = nearestCommonAncestor(first, second);
    } else {
        // A fixed size on a view with no superview is held by the view itself.
        holder = first->superview() ? first->superview() : first;
    }
    if (holder) {
        holder->addConstraint(shared_from_this());
    }
}

void LayoutConstraint::activateConstraints(
    const std::vector<std::shared_ptr<LayoutConstraint>>& list) {
    for (const auto& c : list) {
        if (c) {
            c->setActive(true);
        }
    }
}

void LayoutConstraint::deactivateConstraints(
    const std::vector<std::shared_ptr<LayoutConstraint>>& list) {
    for (const auto& c : list) {
        if (c) {
            c->setActive(false);
        }
    }
}

}  // namespace ui
