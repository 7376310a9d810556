#pragma once

#include <memory>

class QVLIndoorMapCoreView;

// The automatic camera updates of a core view (turning with the map direction, tilting with
// the device, following the position). This version keeps the running state only and moves
// no camera: start and pause set `animationActive`, stop clears it and unlinks the handler
// from its view for good.
class QVLIndoorMapCoreCameraUpdateHandler {
  public:
    QVLIndoorMapCoreCameraUpdateHandler() = default;

    // The core view it works for; held weakly.
    std::shared_ptr<QVLIndoorMapCoreView> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapCoreView>& mapView) { mapView_ = mapView; }

    bool animationActive() const { return animationActive_; }
    void setAnimationActive(bool active) { animationActive_ = active; }
    // Seconds since 1970 of the last camera animation started; 0 before the first.
    double lastAnimation() const { return lastAnimation_; }
    void setLastAnimation(double seconds) { lastAnimation_ = seconds; }
    // Viewing angle for the next camera, degrees; -1 while device tilt is off.
    double lastMotionGravity() const { return lastMotionGravity_; }
    void setLastMotionGravity(double degrees) { lastMotionGravity_ = degrees; }

    void startAnimation();
    void pauseAnimation();
    // Pauses, clears the view's reference to this handler and this handler's view.
    void stopAnimation();
    bool stopped() const { return stopped_; }

  private:
    std::weak_ptr<QVLIndoorMapCoreView> mapView_;
    bool animationActive_ = false;
    bool stopped_ = false;
    double lastAnimation_ = 0.0;
    double lastMotionGravity_ = 0.0;
};
