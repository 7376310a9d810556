#pragma once

#include <cstdint>
#include <memory>

class QVLIndoorMapCoreView;

// Decides which way the map and the position marker point. It holds three candidate
// directions (device compass, location course, current route leg), degrees clockwise
// from north, any negative value meaning unset, and combines them by the host's
// `mapRotationSource` bits (compass 1, route 2, course 4). One per internal map view.
class QVLMapDirectionHandler {
  public:
    QVLMapDirectionHandler() = default;

    // The internal map view; held weakly.
    std::shared_ptr<QVLIndoorMapCoreView> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapCoreView>& mapView) { mapView_ = mapView; }

    double compassDirection() const { return compassDirection_; }
    double locationDirection() const { return locationDirection_; }
    double navigationRouteDirection() const { return navigationRouteDirection_; }
    // Stores only: the camera tick picks compass changes up.
    void setCompassDirection(double direction) { compassDirection_ = direction; }
    // Both store, then turn the position marker (shouldTriggerPositionMarkerRotationUpdate).
    void setLocationDirection(double direction);
    void setNavigationRouteDirection(double direction);

    // The host's bits, read through the map view's public view; 0 without one.
    std::uint64_t rotationSource() const;

    // Course (bit 4) before compass (bit 1); -1 when neither is set and known.
    double rawPositionMarkerDirection() const;
    // The route direction while navigation is active with bit 2; else -1.
    double rawMapDirection() const;
    // The map bearing: the route direction while it is within 90 degrees of the raw
    // marker direction, else the raw marker direction; whichever is known.
    double mapDirection() const;
    // The marker direction: the route direction while it is within 20 degrees of the raw
    // marker direction, else the raw one.
    double positionMarkerDirection() const;

    // A usable compass (bit 1, known, and heading hardware or a host-supplied bearing) or a
    // known course with bit 4.
    bool canShowMapMarkerDirectionIndicator() const;
    // Active navigation with bit 2, else canShowMapMarkerDirectionIndicator().
    bool canRotateMap() const;

    // Redraws the position marker's icon and, for durations of at least 0.05 s, turns the
    // marker to the new direction with that duration.
    void shouldTriggerPositionMarkerRotationUpdate();

  private:
    bool compassDirectionCounts() const;
    bool navigationIsActive() const;

    std::weak_ptr<QVLIndoorMapCoreView> mapView_;
    double compassDirection_ = -1.0;
    double locationDirection_ = -1.0;
    double navigationRouteDirection_ = -1.0;
};
