#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"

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

gfx::ImagePtr QVLWendmoorLevelPlanChangeTilesFileModel::tileForX(uint64_t, uint64_t,
                                                                 uint64_t) const {
    // Only a Google Maps tile-file layer serves tiles through the model (to the host's
    // synchronous tile layer); the engine reads its layer itself.
    return nullptr;
}
