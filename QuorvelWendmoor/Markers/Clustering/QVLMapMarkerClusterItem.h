#pragma once

#include <memory>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QVLClusterQuadItemSet.h"

// One cluster of a clustering run: the root, the marker shown for the cluster, and its
// members, the root included. The number of members is the cluster's count.
class QVLMapMarkerClusterItem {
  public:
    // A cluster whose only member is its root.
    static std::shared_ptr<QVLMapMarkerClusterItem> initWithRootItem(QVLClusterQuadItemPtr root);
    // A cluster with these members (pairwise unequal, the root among them).
    static std::shared_ptr<QVLMapMarkerClusterItem> initWithRootItem(
        QVLClusterQuadItemPtr root, std::vector<QVLClusterQuadItemPtr> distinctMembers);

    const QVLClusterQuadItemPtr& rootItem() const { return rootItem_; }
    const QVLClusterQuadItemSet& otherItems() const { return otherItems_; }
    // The root's marker.
    QVLIndoorMapsMarkerWrapperPtr originalMarker() const;
    // Every member, the root included (unless a later root took it over).
    std::vector<QVLClusterQuadItemPtr> clusteredMarkers() const { return otherItems_.allObjects(); }

    void addItem(const QVLClusterQuadItemPtr& item) { otherItems_.addItem(item); }
    void removeItem(const QVLClusterQuadItem& item) { otherItems_.removeItem(item); }

  private:
    QVLClusterQuadItemPtr rootItem_;
    QVLClusterQuadItemSet otherItems_;
};

using QVLMapMarkerClusterItemPtr = std::shared_ptr<QVLMapMarkerClusterItem>;
