// Temporary: empty level-change members so that the core links until the level-change
// code lands (its own version of this file replaces this one).
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

void QVLIndoorMapCoreView::setLevelPlanHandlerWithClass(QVLLevelPlanHandlerClass) {}

void QVLIndoorMapCoreView::setLevelPlanWithLevelPlanChangeModel(
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>&, std::function<void()>) {}

bool QVLIndoorMapCoreView::loadLevelWithLevelNumber(std::int64_t, std::int64_t,
                                                    std::function<void()>) {
    return false;
}

bool QVLIndoorMapCoreView::loadLevelWithLevelNumber(
    std::int64_t, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>&, std::function<void()>) {
    return false;
}

void QVLIndoorMapCoreView::performLevelSwitchWithModel(const TWSDKLevelPlanModelPtr&, std::int64_t,
                                                       std::function<void()>) {}

void QVLIndoorMapCoreView::performLevelSwitchWithModel(
    const TWSDKLevelPlanModelPtr&, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>&,
    std::function<void()>) {}

bool QVLIndoorMapCoreView::tryToPerformTarnwickLevelSwitch(
    std::int64_t, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>&, std::function<void()>) {
    return false;
}

void QVLIndoorMapCoreView::retrieveLevelsFromTarnwickUsingLevelNames(bool, bool, std::int64_t,
                                                                     std::function<void()>) {}
