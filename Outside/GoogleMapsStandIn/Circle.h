#pragma once

#include <memory>
#include <optional>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCircle.h"

namespace googlemaps {

// The stand-in's circle: a disc of its radius in metres at the scale of its centre's
// latitude, filled and outlined.
class Circle final : public OverlayBase<GMSCircle> {
  public:
    static std::shared_ptr<Circle> create(cl::LocationCoordinate2D position, double radius);

    void draw(gfx::GraphicsContext& context, const MapProjection& projection,
              MapView& mapView) override;
    bool containsPoint(cg::Point point, const MapProjection& projection) const override;

    cl::LocationCoordinate2D position() const override { return position_; }
    void setPosition(cl::LocationCoordinate2D position) override;
    double radius() const override { return radius_; }
    void setRadius(double radius) override;
    double strokeWidth() const override { return strokeWidth_; }
    void setStrokeWidth(double width) override;
    std::optional<cg::Color> strokeColor() const override { return strokeColor_; }
    void setStrokeColor(const std::optional<cg::Color>& color) override;
    std::optional<cg::Color> fillColor() const override { return fillColor_; }
    void setFillColor(const std::optional<cg::Color>& color) override;

  private:
    // View points of the radius; 0 for a radius that is negative or no number.
    double radiusInPoints(const MapProjection& projection) const;

    cl::LocationCoordinate2D position_;
    double radius_ = 0;
    double strokeWidth_ = 1.0;
    std::optional<cg::Color> strokeColor_ = cg::Color::black();
    std::optional<cg::Color> fillColor_;
};

}  // namespace googlemaps
