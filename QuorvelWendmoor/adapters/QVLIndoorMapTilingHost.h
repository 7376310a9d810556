#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLIndoorMapTilesFileLevelPlanHandler.h"

// What the engine map adapter reads from the map view it reports to. Its event delegate is
// expected to be the core view, which implements this; any other event delegate leaves the
// adapter without tile support.
class QVLIndoorMapTilingHost {
  public:
    virtual ~QVLIndoorMapTilingHost() = default;

    // The public view's `useBetaMapTilingInQuorvelEngine` setting (off by default).
    virtual bool useBetaMapTilingInQuorvelEngine() const = 0;
    // The current level-plan handler when it shows a tile-file plan, else null. Read when
    // the engine asks for tiles, off the main thread: implementations read and write the
    // current handler atomically.
    virtual std::shared_ptr<QVLIndoorMapTilesFileLevelPlanHandler>
    currentTilesFileLevelPlanHandler() const = 0;
};
