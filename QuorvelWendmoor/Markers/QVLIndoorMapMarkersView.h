#pragma once

#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

// The marker layer of the internal map-view chain: per-level markers from the host's data
// source, permanent markers, selection and clustering. Thin for now: it adds nothing to
// the core view yet.
class QVLIndoorMapMarkersView : public QVLIndoorMapCoreView {
  public:
    using QVLIndoorMapCoreView::initialise;
    void initialise(const cg::Rect& frame, const std::shared_ptr<QVLWendmoor>& parentView) override;
};
