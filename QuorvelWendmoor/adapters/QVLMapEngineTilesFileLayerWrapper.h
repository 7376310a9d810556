#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "QuorvelMapEngine/API/QuorvelMapTileLayer.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMBTilesTileSource.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

// A tile-file adapter over an engine tile layer. The layer is not synchronous: the engine
// asks the engine map adapter for each tile, which looks it up here on a background queue
// and hands the picture to the layer later.
class QVLMapEngineTilesFileLayerWrapper final : public QVLMapEngineOverlayWrapper,
                                                public QVLIndoorMapSDKTilesFileLayerWrapper {
  public:
    static std::shared_ptr<QVLMapEngineTilesFileLayerWrapper> create();

    explicit QVLMapEngineTilesFileLayerWrapper(std::shared_ptr<QuorvelMapTileLayer> tileLayer);

    const std::shared_ptr<QuorvelMapTileLayer>& tileLayer() const { return tileLayer_; }
    std::shared_ptr<QVLDatabaseQueue> databaseQueue() const { return tileSource_.databaseQueue(); }

    // The engine layer empties its own cache whenever it is put on a map.
    void clearTileCache() override {}
    std::optional<std::string> absoluteMbTilesFilePath() const override;
    void setAbsoluteMbTilesFilePath(const std::optional<std::string>& path) override;
    void setMapView(const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) override;

    // The MBTiles lookup (see QVLMBTilesTileSource); any thread.
    gfx::ImagePtr tileForX(std::uint64_t x, std::uint64_t y, std::uint64_t zoom) const;

    // Changes whenever the layer goes on or off a map or gets a new file. A tile looked up
    // for an earlier value belongs to an earlier attachment or an earlier file and must not
    // reach the layer: a late empty answer would overwrite a tile it has since received.
    std::uint64_t tileDeliveryGeneration() const { return tileDeliveryGeneration_.load(); }

  private:
    std::shared_ptr<QuorvelMapTileLayer> tileLayer_;
    QVLMBTilesTileSource tileSource_;
    std::atomic<std::uint64_t> tileDeliveryGeneration_{0};
};
