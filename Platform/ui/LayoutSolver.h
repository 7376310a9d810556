#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/ui/LayoutConstraint.h"

namespace ui {

class View;

// Resolves the constraints a view holds in its layout pass and moves the views they
// name. It is no general solver: it propagates known values along the relations.
//
// Per axis every view has four values (leading edge, trailing edge, centre, size); two
// of them fix the other two. Starting from the container (its bounds, or a scroll
// view's content), each Equal relation whose one side is known fixes the other side
// (both directions work, so "[a][b]" can place a from b as well as b from a). When no
// relation can fix anything more:
//   1. a view with one known value per axis takes its intrinsic size (or its current
//      size) for that axis;
//   2. otherwise one view that others are placed against keeps its current place.
// The first value fixed wins: a later relation that disagrees is ignored, which is how
// over-constrained layouts ("|[v(==w)]|" in a narrower container) come out. Views
// without any relation on an axis keep their frame on that axis. Relations are
// evaluated on untransformed frames (the platform's alignment rectangles) and applied
// through centre and bounds, so a view's transform survives layout.
//
// The constraints taken: those the container holds, plus those a direct subview holds
// on itself alone (its fixed width or height).
class LayoutSolver {
  public:
    explicit LayoutSolver(View& container);
    void solveAndApply();

  private:
    struct Axis {
        std::optional<double> min, max, center, size;
        bool resolved = false;
        bool constrained = false;
    };
    struct Item {
        std::shared_ptr<View> view;
        bool isContainer = false;
        cg::Rect current;  // untransformed frame in the container's coordinates
        Axis axis[2];
    };

    Item* itemFor(const std::shared_ptr<View>& view);
    std::optional<double> valueOf(const Item& item, LayoutAttribute attribute) const;
    bool fix(Item& item, LayoutAttribute attribute, double value);
    static void resolve(Axis& axis);
    bool propagate(const LayoutConstraint& constraint);
    bool fallBackToSizes();
    bool anchorOneItem();
    void apply(Item& item);

    View& container_;
    cg::Rect containerRect_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<Item> items_;
};

}  // namespace ui
