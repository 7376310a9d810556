// What navigation tells the panels: the banners' directions, the summary bar's totals and
// the target's name after each route result or new target.
#include "Platform/ui/Label.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationBottomView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationTopView.h"

void QVLIndoorMapNavigationView::showNavigationPanelsForResult() {
    const auto parent = parentView();
    const auto banner = turnByTurnTopView();
    const bool bannerShown = parent && parent->displayTurnByTurnDisplay() && banner &&
                             banner->updateNextTurnByTurnDirection();
    toggleNavigationViewsWithBottomVisibility(true, bannerShown);
    // Only a task that lists its directions can tell the direction after the current one; a
    // task without that list leaves the second banner as it is.
    if (const auto task = activeNavigationTask_;
        task && task->respondsToLastTurnByTurnDirectionsSet()) {
        if (const auto nextBanner = nextTurnByTurnTopView()) {
            nextBanner->setHidden(!(bannerShown && nextBanner->updateNextTurnByTurnDirection()));
        }
    }
    if (const auto bar = navigationBottomView()) {
        bar->updateTotalDistanceUntilTarget();
    }
}

void QVLIndoorMapNavigationView::setNavigationTargetLabelText(const std::string& text) {
    const auto bar = navigationBottomView();
    if (const auto label = bar ? bar->targetLabel() : nullptr) {
        label->setText(text);
    }
}
