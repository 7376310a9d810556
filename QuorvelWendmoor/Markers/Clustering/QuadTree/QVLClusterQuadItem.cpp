/*
 * Wraps a marker as a quad-tree item that reads the marker's position and map point once, when the
 * item is built.
 */
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadItem.h"

std::shared_ptr<QVLClusterQuadItem> QVLClusterQuadItem::initWithMarker(
    QVLIndoorMapsMarkerWrapperPtr marker) {
    // A null marker gives a null item, because the constructor reads the marker's position.
    return marker ? std::make_shared<QVLClusterQuadItem>(std::move(marker)) : nullptr;
}

QVLClusterQuadItem::QVLClusterQuadItem(QVLIndoorMapsMarkerWrapperPtr marker)
    : marker_(std::move(marker)),
      coordinate_(marker_->markerPosition()),
      point_(mk::MapPointForCoordinate(coordinate_)) {}

void QVLClusterQuadItem::prepareRemoval() const {
    if (auto adapter = marker_->mapImplementationMarker()) {
        adapter->setMapView(nullptr);
    }
}
