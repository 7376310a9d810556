#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"

#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"

void QVLWendmoorLevelPlanChangeModel::refreshShownLevelPlan() const {
    // Only while the handler still shows this model: a late answer for a plan that was
    // replaced must not refresh (and so clear the placeholder of) the plan shown now.
    auto shownBy = handler();
    if (shownBy && shownBy->levelPlanChangeModel().get() == this) {
        shownBy->updateLevelplanImage();
    }
}
