#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLIndoorMapTilesFileLevelPlanModel.h"

// The handler that shows a tile-file level plan, as the engine map adapter reads it. The
// tile-file level-plan handler implements it.
class QVLIndoorMapTilesFileLevelPlanHandler {
  public:
    virtual ~QVLIndoorMapTilesFileLevelPlanHandler() = default;

    // The model shown now (the handler's level-plan change model); read and written
    // atomically, since the engine asks for tiles off the main thread.
    virtual std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel> tilesFileLevelPlanChangeModel()
        const = 0;
};
