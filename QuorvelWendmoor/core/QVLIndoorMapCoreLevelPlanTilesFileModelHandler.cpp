#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesFileModelHandler.h"

#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"

QVLIndoorMapCoreLevelPlanTilesFileModelHandler::~QVLIndoorMapCoreLevelPlanTilesFileModelHandler() {
    takeLayerOffMap();
}

std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel>
QVLIndoorMapCoreLevelPlanTilesFileModelHandler::tilesFileLevelPlanChangeModel() const {
    return std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesFileModel>(
        levelPlanChangeModel());
}

QVLIndoorMapSDKTilesFileLayerWrapperPtr
QVLIndoorMapCoreLevelPlanTilesFileModelHandler::modelTilesFileLayer() const {
    auto model = tilesFileLevelPlanChangeModel();
    return model ? model->tilesFileLayer() : nullptr;
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::setLevelPlanWithLevelPlanChangeModel(
    const QVLWendmoorLevelPlanChangeModelPtr& model, Completion completion) {
    cleanUpHandler();
    performSharedLevelPlanSetUp(model);
    auto layer = modelTilesFileLayer();
    auto view = quorvelMapView();
    if (layer && view) {
        layer->setMapView(view->mapViewWrapper());
        layer->setZIndex(kQVLWendmoorZIndexGroundOverlay);
    }
    finishedTransitioningToNewLevelPlanWithCompletion(std::move(completion));
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::updateLevelplanImage() {
    auto layer = modelTilesFileLayer();
    auto view = quorvelMapView();
    if (layer) {
        layer->clearTileCache();
        layer->setMapView(nullptr);
        layer->setMapView(view ? view->mapViewWrapper() : nullptr);
    }
    clearTemporaryLowResolutionLevelplan();
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::cleanUpHandler() {
    QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpHandler();
    takeLayerOffMap();
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::takeLayerOffMap() {
    if (auto layer = modelTilesFileLayer()) {
        layer->setMapView(nullptr);
        layer->clearTileCache();
    }
}
