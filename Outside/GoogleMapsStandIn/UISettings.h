/*
 * Holds five switches for a map view's gestures, each on from the start. The getters and setters
 * read and write the fields directly. setAllGesturesEnabled sets the four gesture kinds together.
 */
#pragma once

#include "QuorvelWendmoor/adapters/googlemaps/GMSUISettings.h"

namespace googlemaps {

// The gesture switches of the stand-in's map view; its recognisers read them each time a
// gesture would begin.
class UISettings final : public GMSUISettings {
  public:
    void setAllGesturesEnabled(bool enabled) override {
        // consumesGestures_ is left as it is: only scroll, zoom, rotate and tilt follow the
        // all-gestures switch.
        scroll_ = zoom_ = rotate_ = tilt_ = enabled;
    }
    bool scrollGestures() const override { return scroll_; }
    void setScrollGestures(bool enabled) override { scroll_ = enabled; }
    bool zoomGestures() const override { return zoom_; }
    void setZoomGestures(bool enabled) override { zoom_ = enabled; }
    bool rotateGestures() const override { return rotate_; }
    void setRotateGestures(bool enabled) override { rotate_ = enabled; }
    bool tiltGestures() const override { return tilt_; }
    void setTiltGestures(bool enabled) override { tilt_ = enabled; }
    bool consumesGesturesInView() const override { return consumesGestures_; }
    void setConsumesGesturesInView(bool consumes) override { consumesGestures_ = consumes; }

  private:
    bool scroll_ = true;
    bool zoom_ = true;
    bool rotate_ = true;
    bool tilt_ = true;
    // Kept apart from the four gesture kinds; only its own setter changes it.
    bool consumesGestures_ = true;
};

}  // namespace googlemaps
