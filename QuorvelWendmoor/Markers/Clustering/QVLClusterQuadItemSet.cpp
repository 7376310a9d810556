/*
 * Keeps quad items in a vector in insertion order, with null holes where items were removed, and
 * finds members through a map from each item's hash() to its slot. The map is built lazily from
 * the slots on the first lookup, so a set made by withDistinctItems holds no map until it is
 * asked. Removing an item nulls its slot, and once holes outweigh members the slots are compacted
 * and the map is dropped to be rebuilt.
 */
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterQuadItemSet.h"

#include <utility>

QVLClusterQuadItemSet QVLClusterQuadItemSet::withDistinctItems(
    std::vector<QVLClusterQuadItemPtr> items) {
    QVLClusterQuadItemSet set;
    set.slots_ = std::move(items);
    set.count_ = set.slots_.size();
    return set;
}

void QVLClusterQuadItemSet::buildIndexIfNeeded() const {
    if (indexed_) {
        return;
    }
    positionByHash_.reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i]) {
            positionByHash_.emplace(slots_[i]->hash(), i);
        }
    }
    indexed_ = true;
}

std::optional<std::size_t> QVLClusterQuadItemSet::positionOf(std::size_t hash) const {
    buildIndexIfNeeded();
    auto found = positionByHash_.find(hash);
    if (found == positionByHash_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool QVLClusterQuadItemSet::contains(const QVLClusterQuadItem& item) const {
    return positionOf(item.hash()).has_value();
}

void QVLClusterQuadItemSet::addItem(const QVLClusterQuadItemPtr& item) {
    if (!item || contains(*item)) {
        return;
    }
    // contains() above has already built the index, so this entry keeps the index complete.
    positionByHash_.emplace(item->hash(), slots_.size());
    slots_.push_back(item);
    ++count_;
}

void QVLClusterQuadItemSet::removeItem(const QVLClusterQuadItem& item) {
    auto position = positionOf(item.hash());
    if (!position) {
        return;
    }
    slots_[*position] = nullptr;
    positionByHash_.erase(item.hash());
    --count_;
    // Drop the holes once they outweigh the members.
    if (slots_.size() > 2 * count_ + 16) {
        std::vector<QVLClusterQuadItemPtr> members = allObjects();
        slots_ = std::move(members);
        positionByHash_.clear();
        indexed_ = false;
    }
}

std::vector<QVLClusterQuadItemPtr> QVLClusterQuadItemSet::allObjects() const {
    std::vector<QVLClusterQuadItemPtr> members;
    members.reserve(count_);
    for (const auto& item : slots_) {
        if (item) {
            members.push_back(item);
        }
    }
    return members;
}
