#pragma once

#include <cstdint>
#include <memory>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMBTilesTileSource.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSTileLayer.h"

// A tile-file adapter on Google Maps. It makes no SDK layer of its own: the host makes
// the SDK's synchronous tile layer and hands it in (setTilesFileLayer); that layer's
// provider answers through the tile-file model, which looks the tiles up here.
class QVLGoogleMapsTilesFileLayerWrapper final : public QVLGoogleMapsOverlayWrapper,
                                                 public QVLIndoorMapSDKTilesFileLayerWrapper {
  public:
    static std::shared_ptr<QVLGoogleMapsTilesFileLayerWrapper> create();

    QVLGoogleMapsTilesFileLayerWrapper();

    // The host's SDK layer, or null.
    const GMSTileLayerPtr& tilesFileLayer() const { return tilesFileLayer_; }
    // Takes the host's layer: a previous one leaves its map first; the new one gets
    // fade-in off and becomes the adapter's SDK object. Null leaves the adapter without.
    void setTilesFileLayer(GMSTileLayerPtr layer);
    std::shared_ptr<QVLDatabaseQueue> databaseQueue() const { return tileSource_.databaseQueue(); }

    // Asks the host's layer to forget its tiles.
    void clearTileCache() override;
    std::optional<std::string> absoluteMbTilesFilePath() const override;
    void setAbsoluteMbTilesFilePath(const std::optional<std::string>& path) override;

    // The MBTiles lookup (see QVLMBTilesTileSource); any thread.
    gfx::ImagePtr tileForX(std::uint64_t x, std::uint64_t y, std::uint64_t zoom) const;

  private:
    GMSTileLayerPtr tilesFileLayer_;
    QVLMBTilesTileSource tileSource_;
};
