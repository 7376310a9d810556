#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKImageFloorplanOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSGroundOverlay.h"

// An image floor-plan adapter over a Google Maps ground overlay. The corners are kept
// here; the overlay gets its bounds once both are valid coordinates and keeps its last
// bounds while one is not.
class QVLGoogleMapsGroundoverlayWrapper final : public QVLGoogleMapsOverlayWrapper,
                                                public QVLIndoorMapSDKImageFloorplanOverlayWrapper {
  public:
    // A new SDK ground overlay without bounds and picture; both corners invalid.
    static std::shared_ptr<QVLGoogleMapsGroundoverlayWrapper> create();

    explicit QVLGoogleMapsGroundoverlayWrapper(GMSGroundOverlayPtr groundOverlay);

    const GMSGroundOverlayPtr& groundOverlay() const { return groundOverlay_; }

    cl::LocationCoordinate2D southWestCoordinate() const override { return southWest_; }
    void setSouthWestCoordinate(cl::LocationCoordinate2D southWest) override;
    cl::LocationCoordinate2D northEastCoordinate() const override { return northEast_; }
    void setNorthEastCoordinate(cl::LocationCoordinate2D northEast) override;
    gfx::ImagePtr icon() const override;
    void setIcon(gfx::ImagePtr icon) override;
    double bearing() const override;
    void setBearing(double bearing) override;

  private:
    void setupBounds();

    GMSGroundOverlayPtr groundOverlay_;
    cl::LocationCoordinate2D southWest_ = cl::kLocationCoordinate2DInvalid;
    cl::LocationCoordinate2D northEast_ = cl::kLocationCoordinate2DInvalid;
};
