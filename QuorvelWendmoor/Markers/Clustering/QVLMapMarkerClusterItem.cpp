/*
 * Builds cluster items. Each factory makes a fresh item, sets its root and fills its member set,
 * and originalMarker reads the root's marker.
 */
#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterItem.h"

#include <utility>

std::shared_ptr<QVLMapMarkerClusterItem> QVLMapMarkerClusterItem::initWithRootItem(
    QVLClusterQuadItemPtr root) {
    auto cluster = std::make_shared<QVLMapMarkerClusterItem>();
    // The root joins the set before it is moved into rootItem_, because the move leaves `root`
    // empty.
    cluster->otherItems_.addItem(root);
    cluster->rootItem_ = std::move(root);
    return cluster;
}

std::shared_ptr<QVLMapMarkerClusterItem> QVLMapMarkerClusterItem::initWithRootItem(
    QVLClusterQuadItemPtr root, std::vector<QVLClusterQuadItemPtr> distinctMembers) {
    auto cluster = std::make_shared<QVLMapMarkerClusterItem>();
    cluster->rootItem_ = std::move(root);
    // The root is not added here, so the list must already hold it.
    cluster->otherItems_ = QVLClusterQuadItemSet::withDistinctItems(std::move(distinctMembers));
    return cluster;
}

QVLIndoorMapsMarkerWrapperPtr QVLMapMarkerClusterItem::originalMarker() const {
    // Without a root there is no marker, so this gives null.
    return rootItem_ ? rootItem_->marker() : nullptr;
}
