#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/gfx/Image.h"
#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"

namespace ns {
class URL;
}

// A raster layer of 256-point Web-Mercator tiles. Tiles come from URLs the client
// builds (`imageUrlLayer`), or from the engine delegate: at once (`synchronousLayer`)
// or later through provideTileForX().
class QuorvelMapTileLayer : public virtual QuorvelMapOverlay {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapTileLayer";

    // Column, row and tile zoom to the tile's URL, or null for no tile.
    using ImageUrlConstructor =
        std::function<std::shared_ptr<const ns::URL>(std::uint64_t, std::uint64_t, std::uint64_t)>;

    virtual bool synchronousLayer() const = 0;
    virtual void setSynchronousLayer(bool synchronous) = 0;
    virtual bool imageUrlLayer() const = 0;
    virtual void setImageUrlLayer(bool imageUrlLayer) = 0;
    virtual ImageUrlConstructor imageUrlConstructor() const = 0;
    // The layer keeps its own copy.
    virtual void setImageUrlConstructor(ImageUrlConstructor constructor) = 0;
    // The answer to a tile request; callable from any thread. A null image means the
    // tile has no picture.
    virtual void provideTileForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                                 gfx::ImagePtr image) = 0;
};
