#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadTreeChild.h"

// A point quad tree of markers over the world's map points. Filled once per marker pass,
// searched once per cluster root. Main thread only.
class QVLClusterQuadTree {
  public:
    // Bounds: the whole world; an empty root leaf.
    QVLClusterQuadTree();

    const QVLClusterQuadBounds& bounds() const { return bounds_; }
    const QVLClusterQuadTreeChild* root() const { return root_.get(); }
    // Items accepted by add() less those removed; 0 after clear().
    std::uint64_t count() const { return count_; }

    // False for null and for an item whose point lies outside the world (NaN included).
    bool add(const QVLClusterQuadItemPtr& item);
    // False for null, a point outside the world, or when no equal item is stored; removes
    // the first stored item equal to it.
    bool remove(const QVLClusterQuadItemPtr& item);
    // Takes every stored marker's map marker off the map, then starts over empty.
    void clear();
    // The items whose points lie in `bounds`, edges included (order: see the node).
    std::vector<QVLClusterQuadItemPtr> searchWithBounds(const QVLClusterQuadBounds& bounds) const;
    // The same walk, calling `visit(item)` with each item found.
    template <class Visitor>
    void visitItemsInBounds(const QVLClusterQuadBounds& bounds, Visitor&& visit) const {
        root_->visitItemsInBounds(bounds, visit);
    }
    // The same walk, appending the `indexInAlgorithm` each found item had when it was added
    // (or was given by the last renumberIndexes).
    void appendIndexesInBounds(const QVLClusterQuadBounds& bounds,
                               std::vector<std::uint32_t>& indexes) const {
        root_->appendIndexesInBounds(bounds, indexes);
    }

    // Replaces every stored index i by newIndexOf[i] (an index beyond it stays), after the
    // owner has renumbered its items the same way.
    void renumberIndexes(std::span<const std::uint32_t> newIndexOf) {
        root_->renumberIndexes(newIndexOf);
    }

  private:
    QVLClusterQuadBounds bounds_ = QVLClusterQuadBounds::world();
    std::unique_ptr<QVLClusterQuadTreeChild> root_;
    std::uint64_t count_ = 0;
};
