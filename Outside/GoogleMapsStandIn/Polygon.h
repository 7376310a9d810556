#pragma once

#include <memory>
#include <optional>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolygon.h"

namespace googlemaps {

// The stand-in's polygon: its path filled (even-odd) and outlined.
class Polygon final : public OverlayBase<GMSPolygon> {
  public:
    static std::shared_ptr<Polygon> create(GMSPathPtr path);

    void draw(gfx::GraphicsContext& context, const MapProjection& projection,
              MapView& mapView) override;
    bool containsPoint(cg::Point point, const MapProjection& projection) const override;

    GMSPathPtr path() const override { return path_; }
    void setPath(GMSPathPtr path) override;
    std::optional<cg::Color> fillColor() const override { return fillColor_; }
    void setFillColor(const std::optional<cg::Color>& color) override;
    std::optional<cg::Color> strokeColor() const override { return strokeColor_; }
    void setStrokeColor(const std::optional<cg::Color>& color) override;
    double strokeWidth() const override { return strokeWidth_; }
    void setStrokeWidth(double width) override;

  private:
    cg::Path viewPath(const MapProjection& projection) const;

    GMSPathPtr path_;
    std::optional<cg::Color> fillColor_ = cg::Color::rgba(0, 0, 1);
    std::optional<cg::Color> strokeColor_ = cg::Color::black();
    double strokeWidth_ = 1.0;
};

}  // namespace googlemaps
