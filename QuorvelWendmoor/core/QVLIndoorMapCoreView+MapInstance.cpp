// Saving, destroying and restoring the map instance (memory relief for hosts), and what the
// core reads of the current level-plan handler.
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"

void QVLIndoorMapCoreView::saveCurrentMapViewSettingsAndDestroyMapviewInstance() {
    // Without an adapter there is no camera to save: a second save would store (0, 0) at
    // zoom 0 over the first one and lose the camera that a restore needs.
    if (!mapViewWrapper_) {
        return;
    }
    if (const QVLIndoorMapSDKCameraWrapperPtr camera = mapViewWrapper_->camera()) {
        initialMapViewCameraZoomLevel_ = static_cast<float>(camera->zoom());
        initialMapViewCameraTargetCoordinate_ = camera->target();
        initialMapViewCameraHeading_ = camera->bearing();
    }
    if (const auto handler = currentLevelPlanHandler()) {
        if (const auto model = handler->levelPlanChangeModel()) {
            model->setInitialMapViewCameraTargetCoordinate(initialMapViewCameraTargetCoordinate_);
            model->setInitialMapViewZoom(initialMapViewCameraZoomLevel_);
        }
    }
    savedMapviewBackgroundLayerColor_ = mapViewWrapper_->backgroundLayerColor();
    removeAdapterView();
    mapViewWrapper_.reset();
}

void QVLIndoorMapCoreView::restoreLastMapViewSettings() {
    if (mapViewWrapper_) {
        return;
    }
    const auto handler = currentLevelPlanHandler();
    const QVLWendmoorLevelPlanChangeModelPtr model =
        handler ? handler->levelPlanChangeModel() : nullptr;
    if (!model) {
        return;
    }
    mapViewHasInitialCameraPositionAlready_ = false;
    model->setScrollingStateAfterLevelChange(-1);
    setLevelPlanWithLevelPlanChangeModel(model, nullptr);
    // The saved camera has been used: left in the model (which may be the host's own) it
    // would send every later showing of that model back to it, and the saved heading would
    // turn every later plan positioned anew.
    model->setInitialMapViewCameraTargetCoordinate(cl::kLocationCoordinate2DInvalid);
    model->setInitialMapViewZoom(-1.0f);
    initialMapViewCameraHeading_ = -1.0;
    if (mapViewWrapper_) {
        mapViewWrapper_->setBackgroundLayerColor(savedMapviewBackgroundLayerColor_);
    }
}

void QVLIndoorMapCoreView::cleanUpCurrentLevelPlanHandler() {
    if (const auto handler = currentLevelPlanHandler()) {
        handler->cleanUpHandler();
    }
}

std::shared_ptr<QVLIndoorMapTilesFileLevelPlanHandler>
QVLIndoorMapCoreView::currentTilesFileLevelPlanHandler() const {
    return std::dynamic_pointer_cast<QVLIndoorMapTilesFileLevelPlanHandler>(
        currentLevelPlanHandler());
}
