#pragma once

#include <memory>
#include <vector>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolyline.h"

namespace googlemaps {

// The stand-in's polyline: round-jointed strokes along its path, in its stroke colour or,
// segment by segment, in the styles of its spans (a gradient span shades from its start
// colour to its end colour along the stretch it covers).
class Polyline final : public OverlayBase<GMSPolyline> {
  public:
    static std::shared_ptr<Polyline> create(GMSPathPtr path);

    // How many view points from the line a tap still hits it (beyond half its width).
    static constexpr double kTapTolerance = 8.0;

    void draw(gfx::GraphicsContext& context, const MapProjection& projection,
              MapView& mapView) override;
    bool containsPoint(cg::Point point, const MapProjection& projection) const override;

    GMSPathPtr path() const override { return path_; }
    void setPath(GMSPathPtr path) override;
    double strokeWidth() const override { return strokeWidth_; }
    void setStrokeWidth(double width) override;
    cg::Color strokeColor() const override { return strokeColor_; }
    void setStrokeColor(cg::Color color) override;
    std::vector<GMSStyleSpanPtr> spans() const override { return spans_; }
    void setSpans(std::vector<GMSStyleSpanPtr> spans) override;

  private:
    std::vector<cg::Point> viewPoints(const MapProjection& projection) const;

    GMSPathPtr path_;
    double strokeWidth_ = 1.0;
    cg::Color strokeColor_ = cg::Color::rgba(0, 0, 1);
    std::vector<GMSStyleSpanPtr> spans_;
};

}  // namespace googlemaps
