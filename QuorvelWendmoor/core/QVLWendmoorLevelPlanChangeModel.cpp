#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"

#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"

void QVLWendmoorLevelPlanChangeModel::refreshShownLevelPlan() const {
    if (auto shownBy = handler()) {
        shownBy->updateLevelplanImage();
    }
}
