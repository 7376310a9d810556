#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
        walkLeavesInBounds(bounds, [&visit](const QVLClusterQuadTreeChild& leaf, std::size_t i) {
            visit(leaf.items_[i]);
        });
    }
    // The same walk, appending the `indexInAlgorithm` each item found had when it was
    // added (or was given by the last renumberIndexes); reads no item, and tests the points
    // of a leaf without branching.
    void appendIndexesInBounds(const QVLClusterQuadBounds& bounds,
                               std::vector<std::uint32_t>& indexes) const;

    // Replaces every stored index i by newIndexOf[i] (an index beyond it stays), after the
    // owner has renumbered its items the same way.
    void renumberIndexes(std::span<const std::uint32_t> newIndexOf);

  private:
    template <class Visitor>
    void walkLeavesInBounds(const QVLClusterQuadBounds& bounds, Visitor&& visit) const {
        if (leaf_) {
            for (std::size_t i = 0; i < points_.size(); ++i) {
                if (bounds.contains(points_[i])) {
                    visit(*this, i);
                }
            }
            return;
        }
        // The quadrants are tested from this node's bounds and the children that never
        // received an item are skipped, so only the children searched are read.
        for (std::size_t quadrant = 0; quadrant < 4; ++quadrant) {
            if ((occupiedChildren_ & (1u << quadrant)) != 0 &&
                quadrantBounds(quadrant).intersects(bounds)) {
                children_[quadrant]->walkLeavesInBounds(bounds, visit);
            }
        }
    }

    // Bounds of child 0 to 3 (top right, top left, bottom right, bottom left), computed
    // from this node's own bounds.
    QVLClusterQuadBounds quadrantBounds(std::size_t quadrant) const {
        const double midX = (bounds_.minX + bounds_.maxX) * 0.5;
        const double midY = (bounds_.minY + bounds_.maxY) * 0.5;
        switch (quadrant) {
            case 0:
                return {midX, midY, bounds_.maxX, bounds_.maxY};
            case 1:
                return {bounds_.minX, midY, midX, bounds_.maxY};
            case 2:
                return {midX, bounds_.minY, bounds_.maxX, midY};
            default:
                return {bounds_.minX, bounds_.minY, midX, midY};
        }
    }
    std::size_t quadrantFor(const mk::MapPoint& point) const;

    QVLClusterQuadBounds bounds_;
    std::uint64_t depth_;
    bool leaf_ = true;
    // Leaf only: the items and, in step with them, their points and indexes (kept apart
    // from the items so a search reads no item).
    std::vector<QVLClusterQuadItemPtr> items_;
    std::vector<mk::MapPoint> points_;
    std::vector<std::uint32_t> indexes_;
    // Split node only: bit q set once child q received an item.
    std::uint8_t occupiedChildren_ = 0;
    std::array<std::unique_ptr<QVLClusterQuadTreeChild>, 4> children_;
};
