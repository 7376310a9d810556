#pragma once

#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationPathDrawingView.h"

// The navigation layer, top of the internal map-view chain and the class of the internal
// view the public view creates: navigation mode, route requests and the two panels. Thin
// for now.
class QVLIndoorMapNavigationView : public QVLIndoorMapNavigationPathDrawingView {
  public:
    using QVLIndoorMapNavigationPathDrawingView::initialise;
    void initialise(const cg::Rect& frame, const std::shared_ptr<QVLWendmoor>& parentView) override;
};
