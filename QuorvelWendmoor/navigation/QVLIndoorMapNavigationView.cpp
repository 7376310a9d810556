#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

void QVLIndoorMapNavigationView::initialise(const cg::Rect& frame,
                                            const std::shared_ptr<QVLWendmoor>& parentView) {
    QVLIndoorMapNavigationPathDrawingView::initialise(frame, parentView);
}
