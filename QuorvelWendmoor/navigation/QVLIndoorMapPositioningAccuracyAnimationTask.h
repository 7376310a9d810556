#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/cl/Location.h"

namespace ns {
class Timer;
}

class QVLIndoorMapPositioningView;

// Seconds one position change of marker and circle takes at duration factor 1 (0.9 at load).
extern float kQVLWendmoorPositionMarkerUpdateDuration;
// Steps of an accuracy-circle animation the circle cannot run itself (20 at load).
extern float kQVLWendmoorPositionAccuracyMarkerAnimationSteps;
// The smallest accuracy radius shown, metres.
inline constexpr double kQVLMinimumAnimationRadius = 0.5;

// The accuracy circle's radius for an accuracy: at least kQVLMinimumAnimationRadius; an
// accuracy that is not a finite number counts as unknown and gives that minimum.
double QVLPositionAccuracyRadius(double horizontalAccuracy);

// Moves the position layer's accuracy circle to one new position over the marker's move
// duration. A circle that animates itself (the engine's) is handed the whole move; any
// other circle is stepped by a repeating run-loop timer through centres and radii computed
// up front, kQVLWendmoorPositionAccuracyMarkerAnimationSteps of them, the last one on the
// target; N steps take N + 1 ticks, the last of which ends the task.
//
// The position layer makes one task per position and aborts the previous one. While the
// timer runs, the run loop keeps the task alive through it. Main thread.
class QVLIndoorMapPositioningAccuracyAnimationTask
    : public std::enable_shared_from_this<QVLIndoorMapPositioningAccuracyAnimationTask> {
  public:
    // Latitude, longitude (degrees) and radius (metres) of one step.
    using Step = std::array<double, 3>;
    // Steps a timer-driven animation makes at most, whatever the tunable says.
    static constexpr std::int64_t kMaximumAnimationSteps = 1000;

    QVLIndoorMapPositioningAccuracyAnimationTask() = default;
    ~QVLIndoorMapPositioningAccuracyAnimationTask();

    // The position layer; held weakly. Null once the task has ended or was aborted.
    std::shared_ptr<QVLIndoorMapPositioningView> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapPositioningView>& view) { mapView_ = view; }
    const cl::LocationPtr& targetLocation() const { return targetLocation_; }
    void setTargetLocation(cl::LocationPtr location) { targetLocation_ = std::move(location); }

    const std::vector<Step>& animationStepData() const { return animationStepData_; }
    std::int64_t stepIndex() const { return stepIndex_; }
    // The running step timer, or null.
    std::shared_ptr<ns::Timer> stepUpdateTimer() const { return stepUpdateTimer_.lock(); }

    // Starts the move of the layer's current circle to the target.
    void startUpdate();
    // Applies the next step, or ends the task when none is left or the layer is gone.
    void animateStep();
    // Stops stepping at once. A move the circle runs itself goes on until the next one
    // replaces it.
    void abort();

  private:
    void setCircleDirectly(double radius);
    void startSteppedAnimation(float steps, float interval, double radius);
    void end();

    std::weak_ptr<QVLIndoorMapPositioningView> mapView_;
    cl::LocationPtr targetLocation_;
    std::vector<Step> animationStepData_;
    std::int64_t stepIndex_ = 0;
    std::weak_ptr<ns::Timer> stepUpdateTimer_;
};
