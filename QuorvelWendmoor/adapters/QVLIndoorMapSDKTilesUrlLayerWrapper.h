#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

namespace ns {
class URL;
}

// Builds the URL of the tile (x, y, zoom) in the XYZ scheme (y counted from the north);
// null for no tile. An empty function stands for no constructor.
using QVLTilesUrlConstructor =
    std::function<std::shared_ptr<const ns::URL>(std::uint64_t, std::uint64_t, std::uint64_t)>;

// A raster level plan whose tiles are downloaded from URLs.
class QVLIndoorMapSDKTilesUrlLayerWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    // A tile URL template (see QVLTileUrlTemplate). Ignored while a constructor is set,
    // and for none.
    virtual void setAbsoluteBaseTileUrl(const std::optional<std::string>& baseTileUrl) = 0;
    // A constructor wins over a base URL; an empty one lets the next base URL count again.
    virtual void setTilesUrlConstructor(QVLTilesUrlConstructor constructor) = 0;
};

using QVLIndoorMapSDKTilesUrlLayerWrapperPtr = std::shared_ptr<QVLIndoorMapSDKTilesUrlLayerWrapper>;
