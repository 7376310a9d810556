/*
 * Each setter stores its value first and then refreshes the plan, so a plan being shown redraws
 * from the new tile source.
 */
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"

void QVLWendmoorLevelPlanChangeTilesUrlModel::setAbsoluteTileBaseUrl(
    std::optional<std::string> baseUrl) {
    absoluteTileBaseUrl_ = std::move(baseUrl);
    refreshShownLevelPlan();
}

void QVLWendmoorLevelPlanChangeTilesUrlModel::setTileUrlConstructor(
    QVLTilesUrlConstructor constructor) {
    tileUrlConstructor_ = std::move(constructor);
    refreshShownLevelPlan();
}
