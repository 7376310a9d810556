#pragma once

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersView.h"

// The position layer of the internal map-view chain: the indoor position as a marker with
// an accuracy circle, following it, automatic level change. Thin for now.
class QVLIndoorMapPositioningView : public QVLIndoorMapMarkersView {
  public:
    using QVLIndoorMapMarkersView::initialise;
    void initialise(const cg::Rect& frame, const std::shared_ptr<QVLWendmoor>& parentView) override;
};
