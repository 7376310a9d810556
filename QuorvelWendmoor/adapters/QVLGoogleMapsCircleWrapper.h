#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCircleWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCircle.h"

// A circle adapter over a Google Maps circle. The SDK circle does not animate: callers
// step it themselves (supportsAnimation is false).
class QVLGoogleMapsCircleWrapper final : public QVLGoogleMapsOverlayWrapper,
                                         public QVLIndoorMapSDKCircleWrapper {
  public:
    // A new SDK circle at (0, 0) with radius 1 m, not tappable.
    static std::shared_ptr<QVLGoogleMapsCircleWrapper> create();

    explicit QVLGoogleMapsCircleWrapper(GMSCirclePtr circle);

    const GMSCirclePtr& circle() const { return circle_; }

    bool supportsAnimation() const override { return false; }
    // Position, then radius, at once; the duration is not used.
    void animateTo(cl::LocationCoordinate2D position, double radius, double duration) override;
    cl::LocationCoordinate2D position() const override;
    void setPosition(cl::LocationCoordinate2D position) override;
    double radius() const override;
    void setRadius(double radius) override;
    double strokeWidth() const override;
    void setStrokeWidth(double strokeWidth) override;
    std::optional<cg::Color> strokeColor() const override;
    void setStrokeColor(const std::optional<cg::Color>& strokeColor) override;
    std::optional<cg::Color> fillColor() const override;
    void setFillColor(const std::optional<cg::Color>& fillColor) override;

  private:
    GMSCirclePtr circle_;
};
