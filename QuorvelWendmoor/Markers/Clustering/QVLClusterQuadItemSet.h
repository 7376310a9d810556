#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadItem.h"

// A set of quad items with membership by item equality (that is, by marker), kept in
// insertion order so that walking it is deterministic. Adding an item equal to a member
// keeps the member.
class QVLClusterQuadItemSet {
  public:
    QVLClusterQuadItemSet() = default;
    // The set of these items; they must be pairwise unequal (not checked).
    static QVLClusterQuadItemSet withDistinctItems(std::vector<QVLClusterQuadItemPtr> items);

    std::size_t count() const { return count_; }
    bool contains(const QVLClusterQuadItem& item) const;
    // Null items are ignored.
    void addItem(const QVLClusterQuadItemPtr& item);
    void removeItem(const QVLClusterQuadItem& item);
    // The members in insertion order.
    std::vector<QVLClusterQuadItemPtr> allObjects() const;

  private:
    // Position of the member with that hash; the index is built on first use, so a set
    // made from distinct items costs nothing until it is changed or asked.
    std::optional<std::size_t> positionOf(std::size_t hash) const;
    void buildIndexIfNeeded() const;

    // Members and holes (null) left by removals, in insertion order.
    std::vector<QVLClusterQuadItemPtr> slots_;
    std::size_t count_ = 0;
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::size_t, std::size_t> positionByHash_;
};
