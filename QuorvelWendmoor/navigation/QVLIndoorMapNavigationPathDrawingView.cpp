#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationPathDrawingView.h"

void QVLIndoorMapNavigationPathDrawingView::initialise(
    const cg::Rect& frame, const std::shared_ptr<QVLWendmoor>& parentView) {
    QVLIndoorMapPositioningView::initialise(frame, parentView);
}
