#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesFileLayerWrapper.h"

// A level plan that shows an MBTiles file, as the engine map adapter reads it when the
// engine asks for tiles. The tile-file level-plan change model implements it.
class QVLIndoorMapTilesFileLevelPlanModel {
  public:
    virtual ~QVLIndoorMapTilesFileLevelPlanModel() = default;

    // The model's tile-file layer, or null once the plan has been cleaned up. Read from
    // background threads while the main thread may replace it: implementations read and
    // write the reference atomically.
    virtual QVLIndoorMapSDKTilesFileLayerWrapperPtr tilesFileLayer() const = 0;
};
