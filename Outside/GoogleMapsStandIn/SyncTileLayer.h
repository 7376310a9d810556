#pragma once

#include <memory>

#include "Outside/GoogleMapsStandIn/TileLayerBase.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSSyncTileLayer.h"

namespace googlemaps {

// The stand-in's synchronous tile layer: the provider is asked on a background queue,
// one tile per call, and its answer drawn once it is back on the main thread. A request
// whose layer has left its map by the time it starts asks nothing.
class SyncTileLayer final : public TileLayerBase<GMSSyncTileLayer> {
  public:
    static std::shared_ptr<SyncTileLayer> create(TileProvider provider);

    gfx::ImagePtr tileForX(std::uint64_t x, std::uint64_t y, std::uint64_t zoom) const override;

  protected:
    void requestTile(TileRequest request) override;

  private:
    std::shared_ptr<const TileProvider> provider_;
};

}  // namespace googlemaps
