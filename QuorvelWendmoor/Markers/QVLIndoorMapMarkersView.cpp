#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersView.h"

void QVLIndoorMapMarkersView::initialise(const cg::Rect& frame,
                                         const std::shared_ptr<QVLWendmoor>& parentView) {
    QVLIndoorMapCoreView::initialise(frame, parentView);
}
