// What navigation tells the panels: the banners' directions, the summary bar's totals and
// the target's name after each route result or new target.
#include "QuorvelWendmoor/core/QVLWendmoor.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

void QVLIndoorMapNavigationView::showNavigationPanelsForResult() {
    toggleNavigationViewsWithBottomVisibility(true, false);
}

void QVLIndoorMapNavigationView::setNavigationTargetLabelText(const std::string& /*text*/) {}
