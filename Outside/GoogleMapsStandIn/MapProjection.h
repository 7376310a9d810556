#pragma once

#include "Platform/cg/Geometry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCameraPosition.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSProjection.h"

namespace googlemaps {

// The projection of a camera onto a view: the camera target sits in the middle of the
// view's padded area, the map is scaled by 2^zoom (256-point tiles) and turned so that the
// camera's bearing points up. Tilt is not drawn: the map is shown flat from above.
class MapProjection final : public GMSProjection {
  public:
    MapProjection(GMSCameraPosition camera, cg::Size viewSize, cg::EdgeInsets padding);

    cg::Point pointForCoordinate(cl::LocationCoordinate2D coordinate) const override;
    cl::LocationCoordinate2D coordinateForPoint(cg::Point point) const override;
    double pointsForMeters(double meters, cl::LocationCoordinate2D coordinate) const override;
    GMSVisibleRegion visibleRegion() const override;
    bool containsCoordinate(cl::LocationCoordinate2D coordinate) const override;

    // View point of a world point at the camera's zoom, and back.
    cg::Point viewPointForWorldPoint(cg::Point world) const;
    cg::Point worldPointForViewPoint(cg::Point view) const;
    // Where the camera target is drawn.
    cg::Point centre() const { return centre_; }
    double zoom() const { return zoom_; }
    // Radians the map is turned on the screen (clockwise positive): minus the bearing.
    double screenRotation() const { return -bearingRadians_; }
    cg::Size viewSize() const { return viewSize_; }

  private:
    double zoom_;
    double bearingRadians_;
    cg::Point targetWorld_;
    cg::Point centre_;
    cg::Size viewSize_;
};

}  // namespace googlemaps
