#pragma once

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKImageFloorplanOverlayWrapper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"

// Shows a picture level plan as an image floor-plan overlay at the plan's z-index.
class QVLIndoorMapCoreLevelPlanImageModelHandler : public QVLIndoorMapCoreLevelPlanAbstractHandler {
  public:
    ~QVLIndoorMapCoreLevelPlanImageModelHandler() override;

    void setLevelPlanWithLevelPlanChangeModel(const QVLWendmoorLevelPlanChangeModelPtr& model,
                                              Completion completion) override;
    // The overlay takes the current model's picture; the low-resolution plan goes.
    void updateLevelplanImage() override;
    void cleanUpHandler() override;

    const QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr& currentLevelPlanGroundOverlay() const {
        return currentLevelPlanGroundOverlay_;
    }

  private:
    void takeOverlayOffMap();

    QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr currentLevelPlanGroundOverlay_;
};
