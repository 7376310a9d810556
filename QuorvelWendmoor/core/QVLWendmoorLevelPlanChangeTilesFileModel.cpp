#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"

#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"

std::shared_ptr<QVLWendmoorLevelPlanChangeTilesFileModel>
QVLWendmoorLevelPlanChangeTilesFileModel::create() {
    auto model = std::make_shared<QVLWendmoorLevelPlanChangeTilesFileModel>();
    model->setTilesFileLayer(QVLIndoorMapSDKWrapperHelper::createTilesFileLayer());
    return model;
}

std::optional<std::string> QVLWendmoorLevelPlanChangeTilesFileModel::absoluteMbTilesFilePath()
    const {
    auto layer = tilesFileLayer();
    return layer ? layer->absoluteMbTilesFilePath() : std::nullopt;
}

void QVLWendmoorLevelPlanChangeTilesFileModel::setAbsoluteMbTilesFilePath(
    const std::optional<std::string>& path) {
    if (auto layer = tilesFileLayer()) {
        layer->clearTileCache();
        layer->setAbsoluteMbTilesFilePath(path);
    }
    refreshShownLevelPlan();
}

gfx::ImagePtr QVLWendmoorLevelPlanChangeTilesFileModel::tileForX(uint64_t x, uint64_t y,
                                                                 uint64_t zoom) const {
    // Only a Google Maps tile-file layer serves tiles through the model (to the host's
    // synchronous tile layer, on the SDK's threads); the engine reads its layer itself.
    const auto layer =
        std::dynamic_pointer_cast<QVLGoogleMapsTilesFileLayerWrapper>(tilesFileLayer());
    return layer ? layer->tileForX(x, y, zoom) : nullptr;
}
