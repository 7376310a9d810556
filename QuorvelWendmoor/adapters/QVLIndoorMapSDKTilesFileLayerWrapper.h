#pragma once

#include <optional>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

// A raster level plan read from a local MBTiles file (table `tiles` with `zoom_level`,
// `tile_column`, `tile_row` counted from the south, and `tile_data`).
class QVLIndoorMapSDKTilesFileLayerWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    // Drops the tiles the backend keeps in memory, where it keeps any.
    virtual void clearTileCache() = 0;
    // The full path of the MBTiles file; none until set.
    virtual std::optional<std::string> absoluteMbTilesFilePath() const = 0;
    // Opens the file read-only (it is never created). A path that is not a readable
    // regular file, or not a database, leaves the layer without tiles.
    virtual void setAbsoluteMbTilesFilePath(const std::optional<std::string>& path) = 0;
};

using QVLIndoorMapSDKTilesFileLayerWrapperPtr =
    std::shared_ptr<QVLIndoorMapSDKTilesFileLayerWrapper>;
