#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPrioritySort.h"

#include <algorithm>
#include <utility>

#include "QuorvelWendmoor/Utils/QVLMemoryPrefetch.h"

namespace {

// How far into a marker object the priority sort reads, for the library's own markers
// (which keep those fields first): the lines to ask for ahead of the reads.
constexpr std::size_t kBytesReadForPriority = 64;

// Natural merge sort of `order`: the runs the entries already stand in are found first and
// then merged pairwise, so an order that is sorted already (the last run's, when no
// priority changed) costs one look at each neighbour pair. `takeSecondFirst(a, b)` says
// whether b must come before a. Every merge step moves one element and every round halves
// the runs, so the sort ends after at most n log n questions and stays inside the array
// whatever the answers are: a comparator that is no strict weak ordering (one that never
// answers "same", NaN priorities, a host's inconsistent answers) only makes the order
// arbitrary.
template <class Entry, class TakeSecondFirst>
void mergeSort(std::vector<Entry>& order, TakeSecondFirst&& takeSecondFirst) {
    const std::size_t n = order.size();
    std::vector<std::size_t> runStarts{0};
    for (std::size_t i = 1; i < n; ++i) {
        if (takeSecondFirst(order[i - 1], order[i])) {
            runStarts.push_back(i);
        }
    }
    if (runStarts.size() < 2) {
        return;
    }
    runStarts.push_back(n);
    std::vector<Entry> merged(n);
    std::vector<std::size_t> mergedStarts;
    while (runStarts.size() > 2) {
        mergedStarts.clear();
        // Runs are merged two by two; an odd last run is copied as it is.
        for (std::size_t run = 0; run + 1 < runStarts.size(); run += 2) {
            const std::size_t low = runStarts[run];
            const std::size_t middle = runStarts[run + 1];
            const std::size_t high = run + 2 < runStarts.size() ? runStarts[run + 2] : middle;
            std::size_t first = low;
            std::size_t second = middle;
            std::size_t out = low;
            while (first < middle && second < high) {
                if (takeSecondFirst(order[first], order[second])) {
                    merged[out++] = order[second++];
                } else {
                    merged[out++] = order[first++];
                }
            }
            while (first < middle) {
                merged[out++] = order[first++];
            }
            while (second < high) {
                merged[out++] = order[second++];
            }
            mergedStarts.push_back(low);
        }
        mergedStarts.push_back(n);
        order.swap(merged);
        runStarts.swap(mergedStarts);
    }
}

// Empties the array and gives its memory back.
template <class Container>
void releaseArray(Container& container) {
    Container().swap(container);
}

}  // namespace

std::vector<std::uint32_t>& QVLClusterPrioritySort::sortedOrder(
    std::span<const std::uint32_t> order, const std::vector<QVLClusterQuadItemPtr>& items,
    std::span<const AddedMarker> markersInAddedOrder,
    const QVLIndoorMapMarkerComparator& comparator) {
    order_.assign(order.begin(), order.end());
    if (comparator) {
        sortByComparator(items, comparator);
    } else {
        sortByPriority(items.size(), markersInAddedOrder);
    }
    return order_;
}

void QVLClusterPrioritySort::sortByComparator(const std::vector<QVLClusterQuadItemPtr>& items,
                                              const QVLIndoorMapMarkerComparator& comparator) {
    mergeSort(order_, [&](std::uint32_t a, std::uint32_t b) {
        return comparator(items[a]->marker(), items[b]->marker()) ==
               ns::ComparisonResult::OrderedDescending;
    });
}

void QVLClusterPrioritySort::sortByPriority(std::size_t itemCount,
                                            std::span<const AddedMarker> markersInAddedOrder) {
    // The first marker comes first only when its priority is greater; in every other case
    // (equal, smaller, NaN) the second one does. Each entry carries its priority, so the
    // merges read memory in order; the priorities are read in the order the markers were
    // added, which is mostly their memory's order (faster here than the places' order,
    // which the pass uses).
    priorityAt_.resize(itemCount);
    QVLMemoryPrefetch::visitAskingAhead<kBytesReadForPriority>(
        0, markersInAddedOrder.size(), markersInAddedOrder.size(),
        [&](std::size_t k) { return markersInAddedOrder[k].marker; },
        [&](std::size_t k) {
            const auto& [marker, index] = markersInAddedOrder[k];
            priorityAt_[index] =
                marker->respondsToMarkerPriority() ? marker->markerPriority() : 0.0;
        });
    prioritised_.resize(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        prioritised_[i] = {priorityAt_[order_[i]], order_[i]};
    }
    mergeSort(prioritised_, [](const PrioritisedIndex& a, const PrioritisedIndex& b) {
        return !(a.priority > b.priority);
    });
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = prioritised_[i].index;
    }
}

std::size_t QVLClusterPrioritySort::keptCapacity() const {
    return std::max({order_.capacity(), priorityAt_.capacity(), prioritised_.capacity()});
}

void QVLClusterPrioritySort::release() {
    releaseArray(order_);
    releaseArray(priorityAt_);
    releaseArray(prioritised_);
}
