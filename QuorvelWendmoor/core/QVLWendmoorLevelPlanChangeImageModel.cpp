/*
 * Storing a new picture refreshes the shown level plan at once.
 */
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"

void QVLWendmoorLevelPlanChangeImageModel::setLevelPlanImage(gfx::ImagePtr image) {
    levelPlanImage_ = std::move(image);
    refreshShownLevelPlan();
}
