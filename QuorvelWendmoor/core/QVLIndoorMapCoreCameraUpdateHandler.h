#pragma once

#include <memory>

namespace ns {
class Timer;
}

class QVLIndoorMapCoreView;

// The automatic camera of a core view: about five times a second it turns the camera to the
// map bearing, tilts it with the device and, in follow mode, keeps the target the upper
// layers ask for (the position). One chain of one-shot 0.2 s run-loop timers runs from the
// first start until stopAnimation(): every tick schedules the next one, also while paused, so
// pausing only skips the camera work and starting again never adds a second chain.
//
// Made with std::make_shared (the timers hold it weakly). Main thread only.
class QVLIndoorMapCoreCameraUpdateHandler
    : public std::enable_shared_from_this<QVLIndoorMapCoreCameraUpdateHandler> {
  public:
    // Seconds between two ticks.
    static constexpr double kTickInterval = 0.2;
    // Degrees of tilt per unit of gravity along the screen's upward axis (negated).
    static constexpr double kViewingAnglePerGravity = -67.0;

    QVLIndoorMapCoreCameraUpdateHandler() = default;
    ~QVLIndoorMapCoreCameraUpdateHandler();

    // The core view it works for; held weakly.
    std::shared_ptr<QVLIndoorMapCoreView> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapCoreView>& mapView) { mapView_ = mapView; }

    // The tick moves the camera only while this is set.
    bool animationActive() const { return animationActive_; }
    void setAnimationActive(bool active) { animationActive_ = active; }
    // Run-loop seconds of the last camera animation started; 0 before the first.
    double lastAnimation() const { return lastAnimation_; }
    void setLastAnimation(double seconds) { lastAnimation_ = seconds; }
    // Viewing angle for the next camera, degrees; -1 once device tilt is switched off
    // (until the next tick takes the camera's own).
    double lastMotionGravity() const { return lastMotionGravity_; }
    void setLastMotionGravity(double degrees) { lastMotionGravity_ = degrees; }

    // Sets animationActive and starts the chain unless one runs (or the handler is stopped).
    void startAnimation();
    void pauseAnimation();
    // Pauses, clears the view's reference to this handler and this handler's view, and ends
    // the chain: no tick runs afterwards.
    void stopAnimation();
    bool stopped() const { return stopped_; }
    // Whether a tick is scheduled.
    bool chainRunning() const;

    // Schedules the next tick (replacing one that is pending, so there is never a second).
    void triggerNextAnimation();
    // The tick: moves the camera when allowed, turns the position marker, schedules the next.
    void updateMapViewCamera();
    // Whether the tick may move the camera now.
    bool canUpdateMapViewCamera() const;
    // Reads the device's gravity into lastMotionGravity (or the camera's own tilt while
    // device tilt is off).
    void retrieveCurrentMotionGravity();

  private:
    void moveCameraIfNeeded(QVLIndoorMapCoreView& view);
    void turnPositionMarker(QVLIndoorMapCoreView& view);

    std::weak_ptr<QVLIndoorMapCoreView> mapView_;
    std::shared_ptr<ns::Timer> nextTick_;
    bool animationActive_ = false;
    bool stopped_ = false;
    double lastAnimation_ = 0.0;
    double lastMotionGravity_ = 0.0;
};
