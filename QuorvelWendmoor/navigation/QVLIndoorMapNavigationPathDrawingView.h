#pragma once

#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningView.h"

// The route drawing layer of the internal map-view chain: the route of the displayed level
// with its level-change and direction markers. Thin for now.
class QVLIndoorMapNavigationPathDrawingView : public QVLIndoorMapPositioningView {
  public:
    using QVLIndoorMapPositioningView::initialise;
    void initialise(const cg::Rect& frame, const std::shared_ptr<QVLWendmoor>& parentView) override;
};
