#pragma once

// Hears the side view's gestures just before they move the map camera.
class QVLSideviewScrollViewDelegate {
  public:
    virtual ~QVLSideviewScrollViewDelegate() = default;

    // A drag step on the picture is about to move the map camera.
    virtual void sideViewDidScroll() = 0;
    // A tap on the picture is about to move the map camera.
    virtual void sideViewDidReceiveTap() = 0;
};
