/*
 * Shows a level plan drawn from URL tiles through a tile layer the handler creates and keeps. A
 * show clears the previous layer and runs the shared set-up, which installs a new map adapter. It
 * then builds a layer from the model's base URL and URL constructor on that adapter at the ground
 * z-index. A refresh rewrites the URL settings on the kept layer rather than building a new one.
 */
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesUrlModelHandler.h"

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"

QVLIndoorMapCoreLevelPlanTilesUrlModelHandler::~QVLIndoorMapCoreLevelPlanTilesUrlModelHandler() {
    takeLayerOffMap();
}

void QVLIndoorMapCoreLevelPlanTilesUrlModelHandler::setLevelPlanWithLevelPlanChangeModel(
    const QVLWendmoorLevelPlanChangeModelPtr& model, Completion completion) {
    // The old layer comes off the map before the shared set-up replaces the adapter.
    cleanUpHandler();
    performSharedLevelPlanSetUp(model);
    auto urlModel = std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesUrlModel>(model);
    auto view = quorvelMapView();
    // A model of another kind, or a view already gone, leaves no layer, but the completion still
    // runs at the end of the fade.
    if (urlModel && view) {
        auto layer = QVLIndoorMapSDKWrapperHelper::createTilesUrlLayer();
        layer->setAbsoluteBaseTileUrl(urlModel->absoluteTileBaseUrl());
        layer->setTilesUrlConstructor(urlModel->tileUrlConstructor());
        layer->setMapView(view->mapViewWrapper());
        layer->setZIndex(kQVLWendmoorZIndexGroundOverlay);
        tileUrlLayer_ = layer;
    }
    finishedTransitioningToNewLevelPlanWithCompletion(std::move(completion));
}

void QVLIndoorMapCoreLevelPlanTilesUrlModelHandler::updateLevelplanImage() {
    auto urlModel =
        std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesUrlModel>(levelPlanChangeModel());
    auto view = quorvelMapView();
    if (tileUrlLayer_ && urlModel) {
        tileUrlLayer_->setAbsoluteBaseTileUrl(urlModel->absoluteTileBaseUrl());
        tileUrlLayer_->setTilesUrlConstructor(urlModel->tileUrlConstructor());
        // A new template or constructor rebuilds the backend layer; make sure the
        // rebuilt one is on the current map at the plan's z-index.
        tileUrlLayer_->setZIndex(kQVLWendmoorZIndexGroundOverlay);
        auto adapter = view ? view->mapViewWrapper() : nullptr;
        // A null adapter leaves the layer where it is. The layer is reattached only when it sits
        // on another adapter, so a layer already in place is not detached and attached again.
        if (adapter && tileUrlLayer_->mapView() != adapter) {
            tileUrlLayer_->setMapView(adapter);
        }
    }
    clearTemporaryLowResolutionLevelplan();
}

void QVLIndoorMapCoreLevelPlanTilesUrlModelHandler::cleanUpHandler() {
    QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpHandler();
    takeLayerOffMap();
}

void QVLIndoorMapCoreLevelPlanTilesUrlModelHandler::takeLayerOffMap() {
    // The layer is detached before it is released, and the member is null afterwards, so repeated
    // calls do nothing.
    if (tileUrlLayer_) {
        tileUrlLayer_->setMapView(nullptr);
    }
    tileUrlLayer_ = nullptr;
}
