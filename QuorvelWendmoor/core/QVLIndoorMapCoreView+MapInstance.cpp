// Saving, destroying and restoring the map instance, and what the core reads of the
// current level-plan handler.
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

void QVLIndoorMapCoreView::saveCurrentMapViewSettingsAndDestroyMapviewInstance() {}

void QVLIndoorMapCoreView::restoreLastMapViewSettings() {}

void QVLIndoorMapCoreView::cleanUpCurrentLevelPlanHandler() {}

std::shared_ptr<QVLIndoorMapTilesFileLevelPlanHandler>
QVLIndoorMapCoreView::currentTilesFileLevelPlanHandler() const {
    return nullptr;
}
