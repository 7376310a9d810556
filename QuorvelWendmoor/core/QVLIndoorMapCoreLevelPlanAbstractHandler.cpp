#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"

#include "Platform/ui/ImageView.h"

QVLIndoorMapCoreLevelPlanAbstractHandler::~QVLIndoorMapCoreLevelPlanAbstractHandler() {
    removeTransitionView(mapViewLevelPlanTransitionView_);
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::setLevelPlanWithLevelPlanChangeModel(
    const QVLWendmoorLevelPlanChangeModelPtr& model, Completion completion) {
    performSharedLevelPlanSetUp(model);
    if (completion) {
        completion();
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpHandler() {
    clearTemporaryLowResolutionLevelplan();
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::addTemporaryLowResolutionLevelplan(
    const TWSDKLevelPlanModelPtr&) {}

void QVLIndoorMapCoreLevelPlanAbstractHandler::clearTemporaryLowResolutionLevelplan() {
    if (lowResolutionImageOverlayWrapper_) {
        lowResolutionImageOverlayWrapper_->setMapView(nullptr);
    }
    lowResolutionImageOverlayWrapper_ = nullptr;
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::finishedTransitioningToNewLevelPlanWithCompletion(
    Completion completion) {
    cleanUpMapViewAfterTransistion();
    if (completion) {
        completion();
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpMapViewAfterTransistion() {
    removeTransitionView(mapViewLevelPlanTransitionView_);
}

gfx::ImagePtr QVLIndoorMapCoreLevelPlanAbstractHandler::screenshotOfCurrentView() const {
    return nullptr;
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::insertScreenshotWhileTransitioningToNewLevelPlan() {}

void QVLIndoorMapCoreLevelPlanAbstractHandler::performSharedLevelPlanSetUp(
    const QVLWendmoorLevelPlanChangeModelPtr& model) {
    levelPlanChangeModel_.store(model);
    if (model) {
        model->setHandler(weak_from_this());
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::removeTransitionView(
    const std::shared_ptr<ui::ImageView>& transitionView) {
    if (transitionView) {
        transitionView->removeFromSuperview();
    }
    if (transitionView == mapViewLevelPlanTransitionView_) {
        mapViewLevelPlanTransitionView_ = nullptr;
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::applyLowResolutionAnswer(uint64_t,
                                                                        const gfx::ImagePtr&) {}
