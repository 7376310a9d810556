#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolygon.h"

// A polygon adapter over a Google Maps polygon.
class QVLGoogleMapsPolygonWrapper final : public QVLGoogleMapsOverlayWrapper,
                                          public QVLIndoorMapSDKPolygonWrapper {
  public:
    // A new SDK polygon without path, not tappable.
    static std::shared_ptr<QVLGoogleMapsPolygonWrapper> create();

    explicit QVLGoogleMapsPolygonWrapper(GMSPolygonPtr polygon);

    const GMSPolygonPtr& polygon() const { return polygon_; }

    std::optional<cg::Color> fillColor() const override;
    void setFillColor(const std::optional<cg::Color>& fillColor) override;
    // New locations (latitude and longitude only) from the SDK path, in order.
    std::vector<cl::LocationPtr> locations() const override;
    void setLocations(std::vector<cl::LocationPtr> locations) override;

  private:
    GMSPolygonPtr polygon_;
};
