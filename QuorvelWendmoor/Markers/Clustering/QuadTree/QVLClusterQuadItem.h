#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMarkerWrapper.h"

// One marker stored in the quad tree, at the map point its position had when the item was
// made (the item does not follow later moves). Identity is the marker's: two items of one
// marker are equal.
class QVLClusterQuadItem {
  public:
    // Null for a null marker.
    static std::shared_ptr<QVLClusterQuadItem> initWithMarker(QVLIndoorMapsMarkerWrapperPtr marker);

    explicit QVLClusterQuadItem(QVLIndoorMapsMarkerWrapperPtr marker);

    const QVLIndoorMapsMarkerWrapperPtr& marker() const { return marker_; }
    const mk::MapPoint& point() const { return point_; }
    // The marker's position that point() was taken from.
    const cl::LocationCoordinate2D& coordinate() const { return coordinate_; }

    // The marker's hash.
    std::size_t hash() const { return marker_->hash(); }
    // The same object, or another item with an equal hash.
    bool isEqual(const QVLClusterQuadItem* other) const {
        return other == this || (other != nullptr && other->hash() == hash());
    }

    // Takes the marker's map marker off the map, when it has one.
    void prepareRemoval() const;

    // The item's position in the list of the clustering algorithm that made it, so a pass
    // finds its per-item data without a lookup.
    std::uint32_t indexInAlgorithm() const { return indexInAlgorithm_; }
    void setIndexInAlgorithm(std::uint32_t index) { indexInAlgorithm_ = index; }

  private:
    QVLIndoorMapsMarkerWrapperPtr marker_;
    cl::LocationCoordinate2D coordinate_;
    mk::MapPoint point_;
    std::uint32_t indexInAlgorithm_ = 0;
};

using QVLClusterQuadItemPtr = std::shared_ptr<QVLClusterQuadItem>;
