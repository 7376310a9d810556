/*
 * collect refills items_ from the scene through RenderList. sortIfChanged then compares the items'
 * rendering orders with those last sorted and rebuilds order_ only when they differ.
 */
#include "Platform/scn/gl/DrawList.h"

#include <algorithm>
#include <numeric>

namespace scn::gl {

void DrawList::collect(const std::shared_ptr<const Node>& root) {
    RenderList::collectInto(root, items_);
    sortIfChanged();
}

void DrawList::sortIfChanged() {
    // The sequences match only at equal length with equal orders at every position.
    const bool same = sortedFor_.size() == items_.size() &&
                      std::equal(items_.begin(), items_.end(), sortedFor_.begin(),
                                 [](const DrawItem& item, std::int64_t order) {
                                     return item.renderingOrder == order;
                                 });
    if (same) {
        return;
    }
    sortedFor_.resize(items_.size());
    std::transform(items_.begin(), items_.end(), sortedFor_.begin(),
                   [](const DrawItem& item) { return item.renderingOrder; });
    order_.resize(items_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    // A stable sort keeps tree order among equal orders. Example: orders [5, 0, 5] give drawing
    // order [1, 0, 2].
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return sortedFor_[a] < sortedFor_[b];
    });
}

}  // namespace scn::gl
