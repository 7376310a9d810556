#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadItem.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMapMarkerDataSource.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMarkerWrapper.h"

// The priority order of a clustering run's markers: the host's comparator, or the built-in
// order by descending `markerPriority`. A natural merge sort that starts from the last
// order, so re-sorting unchanged priorities costs one look at each neighbour pair; it ends
// and stays in bounds whatever a comparator answers, and ties have no fixed order. Keeps
// its arrays for the next sort (fresh ones of a large run cost page faults). Main thread
// only.
class QVLClusterPrioritySort {
  public:
    // A stored marker and its place among the stored items.
    struct AddedMarker {
        const QVLIndoorMapsMarkerWrapper* marker;
        std::uint32_t index;
    };

    // The places of `items` in priority order, starting from `order` (the last order). The
    // comparator (when set) is asked about the places' markers; the built-in order reads
    // each marker's priority once, in the order of `markersInAddedOrder` (mostly their
    // memory's order). The answer is an array of this sort, which the caller may swap with
    // its own to keep both.
    std::vector<std::uint32_t>& sortedOrder(std::span<const std::uint32_t> order,
                                            const std::vector<QVLClusterQuadItemPtr>& items,
                                            std::span<const AddedMarker> markersInAddedOrder,
                                            const QVLIndoorMapMarkerComparator& comparator);

    // The most entries any kept array has room for.
    std::size_t keptCapacity() const;
    // Gives the kept arrays' memory back.
    void release();

  private:
    void sortByComparator(const std::vector<QVLClusterQuadItemPtr>& items,
                          const QVLIndoorMapMarkerComparator& comparator);
    void sortByPriority(std::size_t itemCount, std::span<const AddedMarker> markersInAddedOrder);

    // The order being sorted (places among the items).
    std::vector<std::uint32_t> order_;
    // Each place's priority, for the built-in order.
    std::vector<double> priorityAt_;
    // A marker's place with its priority, as the built-in order sorts them.
    struct PrioritisedIndex {
        double priority;
        std::uint32_t index;
    };
    std::vector<PrioritisedIndex> prioritised_;
};
