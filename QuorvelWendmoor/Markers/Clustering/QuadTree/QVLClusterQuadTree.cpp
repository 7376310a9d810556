/*
 * Front of the point quad tree: it rejects null items and items outside the world bounds before
 * the root node sees them, and keeps the stored-item count alongside.
 */
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadTree.h"

QVLClusterQuadTree::QVLClusterQuadTree() {
    // root_ is still null here, so clear() only builds the empty root leaf.
    clear();
}

bool QVLClusterQuadTree::add(const QVLClusterQuadItemPtr& item) {
    if (!item || !bounds_.contains(item->point())) {
        return false;
    }
    root_->add(item);
    ++count_;
    return true;
}

bool QVLClusterQuadTree::remove(const QVLClusterQuadItemPtr& item) {
    if (!item || !bounds_.contains(item->point())) {
        return false;
    }
    if (!root_->remove(*item)) {
        return false;
    }
    // The count drops only when a leaf actually erased an equal item.
    --count_;
    return true;
}

void QVLClusterQuadTree::clear() {
    if (root_) {
        root_->removeItems();
    }
    root_ = std::make_unique<QVLClusterQuadTreeChild>(bounds_, 0);
    count_ = 0;
}

std::vector<QVLClusterQuadItemPtr> QVLClusterQuadTree::searchWithBounds(
    const QVLClusterQuadBounds& bounds) const {
    std::vector<QVLClusterQuadItemPtr> results;
    root_->searchWithBounds(bounds, results);
    return results;
}
