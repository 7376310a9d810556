#pragma once

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapTilesFileLevelPlanHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"

// Shows an MBTiles level plan through the model's own tile-file layer. The engine map
// adapter finds the layer through this handler (as the core view's tiling host) when the
// engine asks for tiles, off the main thread.
class QVLIndoorMapCoreLevelPlanTilesFileModelHandler
    : public QVLIndoorMapCoreLevelPlanAbstractHandler,
      public QVLIndoorMapTilesFileLevelPlanHandler {
  public:
    ~QVLIndoorMapCoreLevelPlanTilesFileModelHandler() override;

    void setLevelPlanWithLevelPlanChangeModel(const QVLWendmoorLevelPlanChangeModelPtr& model,
                                              Completion completion) override;
    // Clears the layer's tiles and puts it on the map again.
    void updateLevelplanImage() override;
    // Takes the layer off the map and clears its tiles; the model keeps the layer, so
    // showing the model again shows it again.
    void cleanUpHandler() override;

    // The shown model's layer, or null.
    QVLIndoorMapSDKTilesFileLayerWrapperPtr modelTilesFileLayer() const;

    // QVLIndoorMapTilesFileLevelPlanHandler
    std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel> tilesFileLevelPlanChangeModel()
        const override;

  private:
    void takeLayerOffMap();
};
