#pragma once

#include <memory>

#include "QuorvelMapEngine/API/QuorvelLevelPlanNode.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKImageFloorplanOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

// An image floor-plan adapter over an engine level-plan node.
class QVLMapEngineGroundoverlayWrapper final : public QVLMapEngineOverlayWrapper,
                                               public QVLIndoorMapSDKImageFloorplanOverlayWrapper {
  public:
    // A new level plan without picture between two invalid corners (not tappable, as the
    // engine makes level plans).
    static std::shared_ptr<QVLMapEngineGroundoverlayWrapper> create();

    explicit QVLMapEngineGroundoverlayWrapper(std::shared_ptr<QuorvelLevelPlanNode> groundOverlay);

    const std::shared_ptr<QuorvelLevelPlanNode>& groundOverlay() const { return groundOverlay_; }

    cl::LocationCoordinate2D southWestCoordinate() const override;
    void setSouthWestCoordinate(cl::LocationCoordinate2D southWest) override;
    cl::LocationCoordinate2D northEastCoordinate() const override;
    void setNorthEastCoordinate(cl::LocationCoordinate2D northEast) override;
    gfx::ImagePtr icon() const override;
    void setIcon(gfx::ImagePtr icon) override;
    double bearing() const override;
    void setBearing(double bearing) override;

  private:
    std::shared_ptr<QuorvelLevelPlanNode> groundOverlay_;
};
