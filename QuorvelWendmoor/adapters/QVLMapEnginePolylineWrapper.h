#pragma once

#include <memory>

#include "QuorvelMapEngine/API/QuorvelMapPolyline.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

// A polyline adapter over an engine polyline. The engine draws solid lines only: the
// gradient reads empty and dashing reads false, and writing them does nothing.
class QVLMapEnginePolylineWrapper final : public QVLMapEngineOverlayWrapper,
                                          public QVLIndoorMapSDKPolylineWrapper {
  public:
    // A new engine polyline without vertices, not tappable.
    static std::shared_ptr<QVLMapEnginePolylineWrapper> create();

    explicit QVLMapEnginePolylineWrapper(std::shared_ptr<QuorvelMapPolyline> polyline);

    const std::shared_ptr<QuorvelMapPolyline>& polyline() const { return polyline_; }

    double strokeWidth() const override;
    void setStrokeWidth(double strokeWidth) override;
    std::optional<cg::Color> strokeColor() const override;
    // The engine line always has a colour: none draws it clear.
    void setStrokeColor(const std::optional<cg::Color>& strokeColor) override;
    std::vector<cl::LocationPtr> locations() const override;
    void setLocations(std::vector<cl::LocationPtr> locations) override;
    std::vector<cg::Color> strokeGradient() const override { return {}; }
    void setStrokeGradient(std::vector<cg::Color>) override {}
    bool dashed() const override { return false; }
    void setDashed(bool) override {}

  private:
    std::shared_ptr<QuorvelMapPolyline> polyline_;
};
