#pragma once

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"

// Shows a URL-tile level plan as a URL tile layer at the plan's z-index. The handler
// keeps its layer, so a shown plan can be refreshed: a layer rebuilt for a new URL
// template or constructor goes back on the map at the plan's z-index.
class QVLIndoorMapCoreLevelPlanTilesUrlModelHandler
    : public QVLIndoorMapCoreLevelPlanAbstractHandler {
  public:
    ~QVLIndoorMapCoreLevelPlanTilesUrlModelHandler() override;

    void setLevelPlanWithLevelPlanChangeModel(const QVLWendmoorLevelPlanChangeModelPtr& model,
                                              Completion completion) override;
    void updateLevelplanImage() override;
    void cleanUpHandler() override;

    const QVLIndoorMapSDKTilesUrlLayerWrapperPtr& tileUrlLayer() const { return tileUrlLayer_; }

  private:
    void takeLayerOffMap();

    QVLIndoorMapSDKTilesUrlLayerWrapperPtr tileUrlLayer_;
};
