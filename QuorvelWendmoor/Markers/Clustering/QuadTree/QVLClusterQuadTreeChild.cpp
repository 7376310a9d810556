/*
 * Stores, routes and searches items in one node of the point quad tree. add() fills a leaf up to
 * 64 items; the next add first calls splitIntoChildQuads(), which makes four children and re-adds
 * the former items through add(), routing each by quadrantFor(). remove() and the searches follow
 * the same routing. A leaf keeps items_, points_ and indexes_ in step, so every insertion and
 * erase touches all three at the same position.
 */
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadTreeChild.h"

#include <utility>

#include "Platform/rt/Exception.h"

QVLClusterQuadTreeChild::QVLClusterQuadTreeChild(const QVLClusterQuadBounds& bounds,
                                                 std::uint64_t depth)
    : bounds_(bounds), depth_(depth) {}

std::size_t QVLClusterQuadTreeChild::quadrantFor(const mk::MapPoint& point) const {
    const double midX = (bounds_.minX + bounds_.maxX) * 0.5;
    const double midY = (bounds_.minY + bounds_.maxY) * 0.5;
    // With bounds 0 to 8 on both axes the middle is 4, so (4, 6) goes to 1 (top left), since an x
    // equal to midX is not greater, and (5, 4) goes to 2 (bottom right).
    if (point.y > midY) {
        return point.x > midX ? 0 : 1;
    }
    return point.x > midX ? 2 : 3;
}

void QVLClusterQuadTreeChild::add(const QVLClusterQuadItemPtr& item) {
    if (!item) {
        return;
    }
    // The split comes before the new item is stored, so a leaf above the depth limit holds at most
    // 64 items; a leaf at depth 30 never splits and grows without limit.
    if (leaf_ && items_.size() >= kQVLClusterQuadTreeMaxItemsPerLeaf &&
        depth_ < kQVLClusterQuadTreeMaxDepth) {
        splitIntoChildQuads();
    }
    if (leaf_) {
        items_.push_back(item);
        points_.push_back(item->point());
        indexes_.push_back(item->indexInAlgorithm());
        return;
    }
    const std::size_t quadrant = quadrantFor(item->point());
    // The bit lets the searches skip children that never got an item; it stays set after removals.
    occupiedChildren_ |= static_cast<std::uint8_t>(1u << quadrant);
    children_[quadrant]->add(item);
}

void QVLClusterQuadTreeChild::splitIntoChildQuads() {
    if (!leaf_) {
        throw rt::Exception("NSInternalInconsistencyException", "self.items != nil");
    }
    for (std::size_t quadrant = 0; quadrant < 4; ++quadrant) {
        children_[quadrant] =
            std::make_unique<QVLClusterQuadTreeChild>(quadrantBounds(quadrant), depth_ + 1);
    }
    std::vector<QVLClusterQuadItemPtr> formerItems = std::exchange(items_, {});
    points_ = {};
    indexes_ = {};
    // leaf_ must be false before the re-adds, or add() would push the items back into this node.
    leaf_ = false;
    for (const auto& item : formerItems) {
        add(item);
    }
}

bool QVLClusterQuadTreeChild::remove(const QVLClusterQuadItem& item) {
    if (!leaf_) {
        // quadrantFor() picks the same child add() chose, as the item's point was fixed when the
        // item was made.
        return children_[quadrantFor(item.point())]->remove(item);
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (item.isEqual(items_[i].get())) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(i));
            indexes_.erase(indexes_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void QVLClusterQuadTreeChild::removeItems() {
    if (!leaf_) {
        for (const auto& child : children_) {
            child->removeItems();
        }
        return;
    }
    for (const auto& item : items_) {
        item->prepareRemoval();
    }
    items_.clear();
    points_.clear();
    indexes_.clear();
}

void QVLClusterQuadTreeChild::searchWithBounds(const QVLClusterQuadBounds& bounds,
                                               std::vector<QVLClusterQuadItemPtr>& results) const {
    visitItemsInBounds(bounds,
                       [&results](const QVLClusterQuadItemPtr& item) { results.push_back(item); });
}

void QVLClusterQuadTreeChild::appendIndexesInBounds(const QVLClusterQuadBounds& bounds,
                                                    std::vector<std::uint32_t>& indexes) const {
    if (leaf_) {
        appendIndexesOfPointsInside(bounds, points_, indexes_, indexes);
        return;
    }
    for (std::size_t quadrant = 0; quadrant < 4; ++quadrant) {
        if ((occupiedChildren_ & (1u << quadrant)) != 0 &&
            quadrantBounds(quadrant).intersects(bounds)) {
            children_[quadrant]->appendIndexesInBounds(bounds, indexes);
        }
    }
}

void QVLClusterQuadTreeChild::renumberIndexes(std::span<const std::uint32_t> newIndexOf) {
    if (!leaf_) {
        for (const auto& child : children_) {
            child->renumberIndexes(newIndexOf);
        }
        return;
    }
    for (std::uint32_t& index : indexes_) {
        // Example: a stored index 7 with a newIndexOf of size 5 stays 7.
        if (index < newIndexOf.size()) {
            index = newIndexOf[index];
        }
    }
}
