#pragma once

#include <memory>
#include <optional>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSGroundOverlay.h"

namespace googlemaps {

// The stand-in's ground overlay: its picture stretched over its bounds (a rectangle in
// Web Mercator) and turned by its bearing around their middle.
class GroundOverlay final : public OverlayBase<GMSGroundOverlay> {
  public:
    static std::shared_ptr<GroundOverlay> create(const std::optional<GMSCoordinateBounds>& bounds,
                                                 gfx::ImagePtr icon);

    void draw(gfx::GraphicsContext& context, const MapProjection& projection,
              MapView& mapView) override;
    bool containsPoint(cg::Point point, const MapProjection& projection) const override;

    std::optional<GMSCoordinateBounds> bounds() const override { return bounds_; }
    void setBounds(const std::optional<GMSCoordinateBounds>& bounds) override;
    gfx::ImagePtr icon() const override { return icon_; }
    void setIcon(gfx::ImagePtr icon) override;
    double bearing() const override { return bearing_; }
    void setBearing(double bearing) override;
    float opacity() const override { return opacity_; }
    void setOpacity(float opacity) override;

  private:
    struct Placement {
        cg::Point centre;
        cg::Size size;
        double rotation;
    };
    // Where the picture lies on the screen; none without usable bounds.
    std::optional<Placement> placement(const MapProjection& projection) const;

    std::optional<GMSCoordinateBounds> bounds_;
    gfx::ImagePtr icon_;
    double bearing_ = 0;
    float opacity_ = 1.0f;
};

}  // namespace googlemaps
