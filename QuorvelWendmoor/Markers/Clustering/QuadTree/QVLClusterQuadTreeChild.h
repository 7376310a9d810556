#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadBounds.h"
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadItem.h"

// A leaf holds this many items before it splits.
inline constexpr std::size_t kQVLClusterQuadTreeMaxItemsPerLeaf = 64;
// Nodes at this depth never split and take any number of items.
inline constexpr std::uint64_t kQVLClusterQuadTreeMaxDepth = 30;

// A node of the point quad tree: a leaf with items in insertion order, or split into four
// children (never both; a split node stays split). The two "top" children cover the half
// with the larger y, which in map points is the southern half.
class QVLClusterQuadTreeChild {
  public:
    QVLClusterQuadTreeChild(const QVLClusterQuadBounds& bounds, std::uint64_t depth);

    const QVLClusterQuadBounds& bounds() const { return bounds_; }
    std::uint64_t depth() const { return depth_; }
    bool isLeaf() const { return leaf_; }
    // The items of a leaf, in insertion order; null for a split node.
    const std::vector<QVLClusterQuadItemPtr>* items() const { return leaf_ ? &items_ : nullptr; }
    // Null in a leaf.
    const QVLClusterQuadTreeChild* topRight() const { return children_[0].get(); }
    const QVLClusterQuadTreeChild* topLeft() const { return children_[1].get(); }
    const QVLClusterQuadTreeChild* bottomRight() const { return children_[2].get(); }
    const QVLClusterQuadTreeChild* bottomLeft() const { return children_[3].get(); }

    // Appends to a leaf (splitting a full one above the depth limit first) or routes the
    // item to a child; a point on a middle line goes to the left or bottom child. The tree
    // has checked the item.
    void add(const QVLClusterQuadItemPtr& item);
    // Turns a leaf into a split node and routes its items to the new children in their
    // order. Raises "NSInternalInconsistencyException" ("self.items != nil") on a split
    // node.
    void splitIntoChildQuads();
    // Removes the first item equal to it from the leaf its point routes to.
    bool remove(const QVLClusterQuadItem& item);
    // Takes every stored marker's map marker off the map and empties every leaf.
    void removeItems();
    // Appends the items whose points lie in `bounds` (edges inside): children in the
    // order top right, top left, bottom right, bottom left, insertion order within a leaf.
    void searchWithBounds(const QVLClusterQuadBounds& bounds,
                          std::vector<QVLClusterQuadItemPtr>& results) const;

    // The same walk as searchWithBounds, calling `visit(item)` with each item found.
    template <class Visitor>
    void visitItemsInBounds(const QVLClusterQuadBounds& bounds, Visitor&& visit) const {
        if (leaf_) {
            for (std::size_t i = 0; i < points_.size(); ++i) {
                if (bounds.contains(points_[i])) {
                    visit(items_[i]);
                }
            }
            return;
        }
        for (std::size_t quadrant = 0; quadrant < 4; ++quadrant) {
            if (quadrantBounds(quadrant).intersects(bounds)) {
                children_[quadrant]->visitItemsInBounds(bounds, visit);
            }
        }
    }

  private:
    // Bounds of child 0 to 3 (top right, top left, bottom right, bottom left), computed
    // from this node's own bounds.
    QVLClusterQuadBounds quadrantBounds(std::size_t quadrant) const;
    std::size_t quadrantFor(const mk::MapPoint& point) const;

    QVLClusterQuadBounds bounds_;
    std::uint64_t depth_;
    bool leaf_ = true;
    // Leaf only: the items and, in step with them, their points (kept next to each other
    // so a search reads no item).
    std::vector<QVLClusterQuadItemPtr> items_;
    std::vector<mk::MapPoint> points_;
    std::array<std::unique_ptr<QVLClusterQuadTreeChild>, 4> children_;
};
