// TEMPORARY: neutral panel members so the navigation layer links until the panels land
// (their version of this file replaces this one).
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

std::shared_ptr<QVLWendmoorNavigationTopView> QVLIndoorMapNavigationView::turnByTurnTopView()
    const {
    return turnByTurnTopView_.lock();
}

std::shared_ptr<QVLWendmoorNavigationTopView> QVLIndoorMapNavigationView::nextTurnByTurnTopView()
    const {
    return nextTurnByTurnTopView_.lock();
}

std::shared_ptr<QVLWendmoorNavigationBottomView> QVLIndoorMapNavigationView::navigationBottomView()
    const {
    return navigationBottomView_.lock();
}

std::shared_ptr<ui::LayoutConstraint> QVLIndoorMapNavigationView::navigationTopViewTopConstraint()
    const {
    return navigationTopViewTopConstraint_.lock();
}

std::shared_ptr<ui::LayoutConstraint>
QVLIndoorMapNavigationView::navigationBottomViewBottomConstraint() const {
    return navigationBottomViewBottomConstraint_.lock();
}

void QVLIndoorMapNavigationView::toggleNavigationViewsWithBottomVisibility(bool, bool) {}

void QVLIndoorMapNavigationView::toggleMarkerInfoBottomView(bool show) {
    QVLIndoorMapNavigationPathDrawingView::toggleMarkerInfoBottomView(show);
}

void QVLIndoorMapNavigationView::createNavigationPanels() {}
