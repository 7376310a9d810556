/*
 * Declares the polygon adapter, which reaches one engine element through two pointers: the base's
 * `overlay` for the shared members and `polygon_` here, typed for colour and corners.
 */
#pragma once

#include <memory>

#include "QuorvelMapEngine/API/QuorvelMapPolygon.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

// A polygon adapter over an engine polygon.
class QVLMapEnginePolygonWrapper final : public QVLMapEngineOverlayWrapper,
                                         public QVLIndoorMapSDKPolygonWrapper {
  public:
    // A new engine polygon without corners, not tappable.
    static std::shared_ptr<QVLMapEnginePolygonWrapper> create();

    explicit QVLMapEnginePolygonWrapper(std::shared_ptr<QuorvelMapPolygon> polygon);

    const std::shared_ptr<QuorvelMapPolygon>& polygon() const { return polygon_; }

    std::optional<cg::Color> fillColor() const override;
    void setFillColor(const std::optional<cg::Color>& fillColor) override;
    std::vector<cl::LocationPtr> locations() const override;
    void setLocations(std::vector<cl::LocationPtr> locations) override;

  private:
    // Null exactly when the base's element is null, as both come from the one constructor
    // argument.
    std::shared_ptr<QuorvelMapPolygon> polygon_;
};
