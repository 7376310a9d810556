#pragma once

#include <memory>
#include <vector>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolyline.h"

// A polyline adapter over a Google Maps polyline. Gradients become a style span of the
// SDK; dashes are the spans the host's delegate answers for the line's path.
class QVLGoogleMapsPolylineWrapper final : public QVLGoogleMapsOverlayWrapper,
                                           public QVLIndoorMapSDKPolylineWrapper {
  public:
    // 2 m as a fraction of the length of the equator: the length of a dash and of a gap.
    static constexpr double kDashLength = 4.990640467330674e-8;
    // Lengths measured on the flat map (the world 1 wide).
    static constexpr std::int64_t kDashLengthKind = 2;

    // A new SDK polyline without path, not tappable.
    static std::shared_ptr<QVLGoogleMapsPolylineWrapper> create();

    explicit QVLGoogleMapsPolylineWrapper(GMSPolylinePtr polyline);

    const GMSPolylinePtr& polyline() const { return polyline_; }

    double strokeWidth() const override;
    void setStrokeWidth(double strokeWidth) override;
    std::optional<cg::Color> strokeColor() const override;
    // None draws the line clear.
    void setStrokeColor(const std::optional<cg::Color>& strokeColor) override;
    // New locations (latitude and longitude only) from the SDK path, in order.
    std::vector<cl::LocationPtr> locations() const override;
    // A new SDK path of the coordinates, in order.
    void setLocations(std::vector<cl::LocationPtr> locations) override;
    std::vector<cg::Color> strokeGradient() const override { return strokeGradient_; }
    // One colour becomes the stroke colour; two or more a single shading span.
    void setStrokeGradient(std::vector<cg::Color> strokeGradient) override;
    bool dashed() const override { return dashed_; }
    // Dashes come from the host's delegate; without its answer the line stays solid (or
    // keeps its shading).
    void setDashed(bool dashed) override;

    // The line's stroke as an SDK style: shading from the gradient's first to its second
    // colour, else solid in the stroke colour.
    GMSStrokeStylePtr styleForPolyline() const;

  private:
    void setSingleSpanOfPolylineStyle();

    GMSPolylinePtr polyline_;
    std::vector<cg::Color> strokeGradient_;
    bool dashed_ = false;
};
