#pragma once

#include <cstdint>
#include <memory>

#include "QuorvelWendmoor/Markers/QVLIndoorMapsMapMarkerDataSource.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

// What the marker layer (QVLIndoorMapMarkersView) offers the markers and the clustering.
// The marker layer implements it; markers find it as the event delegate of the map
// adapter they are attached to, and the clustering is handed it. Keeping it this small lets
// markers and clustering be built and tested without the whole map view.
class QVLIndoorMapMarkerLayerServices {
  public:
    virtual ~QVLIndoorMapMarkerLayerServices() = default;

    // The layer pass without reloading from the data source (when the view is ready).
    virtual void updateClusteringForMarkersForCurrentLevel() = 0;
    // The host's data source (the public view's `mapMarkerDataSource`), or null.
    virtual std::shared_ptr<QVLIndoorMapsMapMarkerDataSource> markerLayerDataSource() const = 0;
    // The map adapter the markers are shown on (the core view's `mapViewWrapper`), or null.
    virtual QVLIndoorMapSDKWrapperPtr markerLayerMapViewWrapper() const = 0;
    // The core view's `maxZoomLevel`.
    virtual float markerLayerMaxZoomLevel() const = 0;
    // The host's `clusteringMinimumOverlappingRatio` (0.0 by default).
    virtual float markerLayerClusteringMinimumOverlappingRatio() const = 0;
    // The host's `addMarkerClusterCountIndicator` (true by default).
    virtual bool markerLayerAddMarkerClusterCountIndicator() const = 0;
    // The core view's `currentLevelNumber`: the level shown (beacons badge other levels).
    virtual std::int64_t markerLayerCurrentLevelNumber() const = 0;
};
