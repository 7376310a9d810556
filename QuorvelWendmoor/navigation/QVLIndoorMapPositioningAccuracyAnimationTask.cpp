#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningAccuracyAnimationTask.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/ns/Timer.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningView.h"

float kQVLWendmoorPositionMarkerUpdateDuration = 0.9f;
float kQVLWendmoorPositionAccuracyMarkerAnimationSteps = 20.0f;

namespace {

// The step index of an aborted task: past every step.
constexpr std::int64_t kAbortedStepIndex = 2147483647;

}  // namespace

double QVLPositionAccuracyRadius(double horizontalAccuracy) {
    if (!std::isfinite(horizontalAccuracy)) {
        return kQVLMinimumAnimationRadius;
    }
    return std::max(horizontalAccuracy, kQVLMinimumAnimationRadius);
}

QVLIndoorMapPositioningAccuracyAnimationTask::~QVLIndoorMapPositioningAccuracyAnimationTask() {
    if (const auto timer = stepUpdateTimer_.lock()) {
        timer->invalidate();
    }
}

void QVLIndoorMapPositioningAccuracyAnimationTask::startUpdate() {
    const auto view = mapView();
    const auto circle = view ? view->positionAccuracyCircle() : nullptr;
    if (!circle || !targetLocation_) {
        end();  // nothing to move
        return;
    }
    const float factor = view->positionMarkerSpeed();
    const double radius = QVLPositionAccuracyRadius(targetLocation_->horizontalAccuracy());
    if (circle->supportsAnimation()) {
        const float duration = factor * kQVLWendmoorPositionMarkerUpdateDuration;
        circle->animateTo(targetLocation_->coordinate(), radius, duration);
        end();  // the circle runs the move; nothing is left to step
        return;
    }

    float steps = kQVLWendmoorPositionAccuracyMarkerAnimationSteps;
    if (!(steps > 0.0f)) {
        // No steps at all (or a count that is no number): nothing to divide the move by.
        setCircleDirectly(radius);
        end();
        return;
    }
    steps = std::min(steps, static_cast<float>(kMaximumAnimationSteps));
    const float interval = (kQVLWendmoorPositionMarkerUpdateDuration / steps) * factor;
    if (!std::isfinite(interval) || interval < 0.0f) {
        setCircleDirectly(radius);
        end();
        return;
    }
    startSteppedAnimation(steps, interval, radius);
}

void QVLIndoorMapPositioningAccuracyAnimationTask::startSteppedAnimation(float steps,
                                                                         float interval,
                                                                         double radius) {
    const auto circle = mapView()->positionAccuracyCircle();
    const cl::LocationCoordinate2D start = circle->position();
    const cl::LocationCoordinate2D target = targetLocation_->coordinate();
    // A radius below the floor (or none) starts from the floor.
    const double startRadius = QVLPositionAccuracyRadius(circle->radius());

    animationStepData_.clear();
    stepIndex_ = 0;
    // For fewer than one step no step is made, yet the timer runs (and ends the task).
    for (std::int64_t i = 1; static_cast<float>(i) <= steps; ++i) {
        const double fraction = static_cast<double>(i) / static_cast<double>(steps);
        // The interpolation walks the initial bearing on a sphere whose radius differs a
        // little from the platform's distances: the last step is put on the target itself,
        // so circle and marker end on the same point.
        const cl::LocationCoordinate2D centre =
            fraction == 1.0 ? target
                            : QVLWendmoorGeometry::interpolateBetween(start, target, fraction);
        animationStepData_.push_back({centre.latitude, centre.longitude,
                                      (1.0 - fraction) * startRadius + fraction * radius});
    }
    // The timer holds the task until it is invalidated.
    auto self = shared_from_this();
    stepUpdateTimer_ =
        ns::Timer::scheduledTimer(interval, true, [self](ns::Timer&) { self->animateStep(); });
}

void QVLIndoorMapPositioningAccuracyAnimationTask::animateStep() {
    const auto view = mapView();
    if (!view || stepIndex_ < 0 ||
        stepIndex_ >= static_cast<std::int64_t>(animationStepData_.size())) {
        end();
        return;
    }
    const Step& step = animationStepData_[static_cast<std::size_t>(stepIndex_)];
    if (const auto& circle = view->positionAccuracyCircle()) {
        circle->setPosition({step[0], step[1]});
        circle->setRadius(step[2]);
    }
    ++stepIndex_;
}

void QVLIndoorMapPositioningAccuracyAnimationTask::abort() {
    mapView_.reset();
    if (const auto timer = stepUpdateTimer_.lock()) {
        timer->invalidate();
    }
    stepUpdateTimer_.reset();
    stepIndex_ = kAbortedStepIndex;
}

void QVLIndoorMapPositioningAccuracyAnimationTask::setCircleDirectly(double radius) {
    const auto view = mapView();
    const auto circle = view ? view->positionAccuracyCircle() : nullptr;
    if (circle && targetLocation_) {
        circle->setPosition(targetLocation_->coordinate());
        circle->setRadius(radius);
    }
}

void QVLIndoorMapPositioningAccuracyAnimationTask::end() {
    if (const auto timer = stepUpdateTimer_.lock()) {
        timer->invalidate();
    }
    stepUpdateTimer_.reset();
    mapView_.reset();
}
