#pragma once

// The gesture switches of a Google Maps view.
class GMSUISettings {
  public:
    virtual ~GMSUISettings() = default;

    // Every user gesture (scroll, zoom, rotate, tilt) at once.
    virtual void setAllGesturesEnabled(bool enabled) = 0;
    virtual bool scrollGestures() const = 0;
    virtual void setScrollGestures(bool enabled) = 0;
    virtual bool zoomGestures() const = 0;
    virtual void setZoomGestures(bool enabled) = 0;
    virtual bool rotateGestures() const = 0;
    virtual void setRotateGestures(bool enabled) = 0;
    virtual bool tiltGestures() const = 0;
    virtual void setTiltGestures(bool enabled) = 0;
    // Whether the map takes every gesture that starts inside it, leaving none to the views
    // around it (on by default).
    virtual bool consumesGesturesInView() const = 0;
    virtual void setConsumesGesturesInView(bool consumes) = 0;
};
