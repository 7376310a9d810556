/*
 * Puts a picture level plan on the map as one image floor-plan overlay and keeps that overlay, so
 * it can be refreshed or removed later. A show first clears what the previous show left. It then
 * runs the shared set-up, which installs a new map adapter, so the overlay built afterwards lands
 * on the new adapter. The transition runs whether or not an overlay was made.
 */
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanImageModelHandler.h"

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"

QVLIndoorMapCoreLevelPlanImageModelHandler::~QVLIndoorMapCoreLevelPlanImageModelHandler() {
    takeOverlayOffMap();
}

void QVLIndoorMapCoreLevelPlanImageModelHandler::setLevelPlanWithLevelPlanChangeModel(
    const QVLWendmoorLevelPlanChangeModelPtr& model, Completion completion) {
    // Runs before the shared set-up, so the previous overlay comes off the map before the adapter
    // is replaced.
    cleanUpHandler();
    performSharedLevelPlanSetUp(model);
    auto imageModel = std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeImageModel>(model);
    auto view = quorvelMapView();
    // A model of another kind, or a view already gone, leaves no overlay, yet the completion below
    // still runs at the end of the fade.
    if (imageModel && view) {
        auto overlay = QVLIndoorMapSDKWrapperHelper::createGroundOverlay();
        overlay->setSouthWestCoordinate(imageModel->southWestLevelPlanCoordinate());
        overlay->setNorthEastCoordinate(imageModel->northEastLevelPlanCoordinate());
        overlay->setBearing(imageModel->levelPlanRotation());
        overlay->setZIndex(kQVLWendmoorZIndexGroundOverlay);
        overlay->setIcon(imageModel->levelPlanImage());
        overlay->setMapView(view->mapViewWrapper());
        currentLevelPlanGroundOverlay_ = overlay;
    }
    finishedTransitioningToNewLevelPlanWithCompletion(std::move(completion));
}

void QVLIndoorMapCoreLevelPlanImageModelHandler::updateLevelplanImage() {
    auto imageModel =
        std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeImageModel>(levelPlanChangeModel());
    // Only the picture changes; the corners, bearing and z-index set at the show stay as they are.
    if (currentLevelPlanGroundOverlay_ && imageModel) {
        currentLevelPlanGroundOverlay_->setIcon(imageModel->levelPlanImage());
    }
    // Runs even when there is no overlay to refresh.
    clearTemporaryLowResolutionLevelplan();
}

void QVLIndoorMapCoreLevelPlanImageModelHandler::cleanUpHandler() {
    QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpHandler();
    takeOverlayOffMap();
}

void QVLIndoorMapCoreLevelPlanImageModelHandler::takeOverlayOffMap() {
    // The overlay is detached from the map before it is released, and the member is null
    // afterwards either way, so a second call does nothing.
    if (currentLevelPlanGroundOverlay_) {
        currentLevelPlanGroundOverlay_->setMapView(nullptr);
    }
    currentLevelPlanGroundOverlay_ = nullptr;
}
