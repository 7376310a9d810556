#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningView.h"

void QVLIndoorMapPositioningView::initialise(const cg::Rect& frame,
                                             const std::shared_ptr<QVLWendmoor>& parentView) {
    QVLIndoorMapMarkersView::initialise(frame, parentView);
}
