#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapTilesFileLevelPlanModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"

// A level plan shown from a local MBTiles file. The model owns its tile-file layer, made
// by the adapter factory when the model is made (so it belongs to the backend chosen at
// that moment); the engine map adapter reads the layer off the main thread, so the
// reference is read and written atomically.
class QVLWendmoorLevelPlanChangeTilesFileModel : public QVLWendmoorLevelPlanChangeModel,
                                                 public QVLIndoorMapTilesFileLevelPlanModel {
  public:
    // Makes the model with a new tile-file layer of the chosen backend. Raises
    // "NoMapEngineProvidedException" when the process has no backend.
    static std::shared_ptr<QVLWendmoorLevelPlanChangeTilesFileModel> create();

    // The model's layer. It stays with the model for its whole life: a handler's clean-up
    // takes it off the map and clears its tiles, but a model shown again shows it again.
    QVLIndoorMapSDKTilesFileLayerWrapperPtr tilesFileLayer() const override {
        return tilesFileLayer_.load();
    }
    void setTilesFileLayer(QVLIndoorMapSDKTilesFileLayerWrapperPtr layer) {
        tilesFileLayer_.store(std::move(layer));
    }

    // The layer's path; none without a layer or path.
    std::optional<std::string> absoluteMbTilesFilePath() const;
    // Clears the layer's tiles, gives it the path and refreshes the plan while it is shown.
    void setAbsoluteMbTilesFilePath(const std::optional<std::string>& path);

    // The tile from the file, for a host's own synchronous Google Maps tile layer; any
    // thread. The engine reads the layer directly, so a layer of the engine (or no layer)
    // answers null here.
    gfx::ImagePtr tileForX(uint64_t x, uint64_t y, uint64_t zoom) const;

  private:
    std::atomic<QVLIndoorMapSDKTilesFileLayerWrapperPtr> tilesFileLayer_;
};
