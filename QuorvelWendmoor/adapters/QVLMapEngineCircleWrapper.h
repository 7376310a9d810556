#pragma once

#include <memory>

#include "QuorvelMapEngine/API/QuorvelMapCircle.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

// A circle adapter over an engine circle. The engine draws circles without outline: stroke
// width reads 0 and stroke colour clear, and writing them does nothing.
class QVLMapEngineCircleWrapper final : public QVLMapEngineOverlayWrapper,
                                        public QVLIndoorMapSDKCircleWrapper {
  public:
    // A new engine circle at the invalid coordinate with radius 1 m, not tappable.
    static std::shared_ptr<QVLMapEngineCircleWrapper> create();

    explicit QVLMapEngineCircleWrapper(std::shared_ptr<QuorvelMapCircle> circle);

    const std::shared_ptr<QuorvelMapCircle>& circle() const { return circle_; }

    bool supportsAnimation() const override { return true; }
    // Always the engine's animated update.
    void animateTo(cl::LocationCoordinate2D position, double radius, double duration) override;

    // The presented centre; invalid while the circle is off the map.
    cl::LocationCoordinate2D position() const override;
    void setPosition(cl::LocationCoordinate2D position) override;
    double radius() const override;
    void setRadius(double radius) override;
    double strokeWidth() const override { return 0.0; }
    void setStrokeWidth(double) override {}
    std::optional<cg::Color> strokeColor() const override { return cg::Color::clear(); }
    void setStrokeColor(const std::optional<cg::Color>&) override {}
    std::optional<cg::Color> fillColor() const override;
    void setFillColor(const std::optional<cg::Color>& fillColor) override;

  private:
    std::shared_ptr<QuorvelMapCircle> circle_;
};
