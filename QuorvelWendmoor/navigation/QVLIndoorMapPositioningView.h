#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/cl/Location.h"
#include "Platform/gfx/Image.h"
#include "Platform/ns/Notification.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersView.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"

namespace ns {
class Timer;
}

class QVLIndoorMapPositioningAccuracyAnimationTask;

// Posted by the positioning side (outside this library) with the new position, a
// cl::LocationPtr under kQVLIndoorLocationCalculatedLocationKey (altitude = level number).
extern const char kQVLIndoorLocationCalculatedNotification[];
extern const char kQVLIndoorLocationCalculatedLocationKey[];  // "location"
// Posted when beacons were ranged; its payload is not read.
extern const char kQVLBeaconsRangedNotification[];

// The position layer of the internal map-view chain: the user's indoor position as a
// marker (z-index kQVLWendmoorZIndexPositionMarker) with an accuracy circle
// (kQVLWendmoorZIndexPositionAccuracyCircle) on the displayed level, the automatic change to
// the user's level (at most one every 3 s unless `immediateLevelSwitch`), forgetting the
// position after 20 s without news, and the position-related hooks of the camera automation
// (target to follow, follow-mode restore checks, follow-state changes).
//
// Positions come from kQVLIndoorLocationCalculatedNotification (any thread: off the main
// thread it is handed to the main queue first), from the host through the public view's
// `publishPositionUpdate`, and at set-up from the outside platform's last position.
// Main thread otherwise; every timer runs on the main run loop.
//
// Files: QVLIndoorMapPositioningView.cpp (set-up, positions, beacons, expiry, level change,
// marker and circle), +CameraAutomation.cpp (the camera hooks), +PositionMarkerIcon.cpp (the
// marker's picture, anchor and turn).
class QVLIndoorMapPositioningView : public QVLIndoorMapMarkersView {
  public:
    // The initial value of `levelNumberOnLastUpdate`: no automatic change has happened yet.
    static constexpr std::int64_t kUnsetLevelNumber = -1337;
    // A position expires this long after the last position or beacon event.
    static constexpr double kIndoorLocationValidityDuration = 20.0;
    // A position within this long after a beacon event leaves the expiry timer alone.
    static constexpr double kBeaconRangingGracePeriod = 5.0;
    // The shortest spacing of automatic level changes.
    static constexpr double kAutomaticLevelChangeSpacing = 3.0;

    QVLIndoorMapPositioningView();
    ~QVLIndoorMapPositioningView() override;

    using QVLIndoorMapMarkersView::initialise;
    // Defaults, the two notification observers, then the outside platform's last position.
    void initialise(const cg::Rect& frame,
                    const std::shared_ptr<QVLWendmoorSettings>& parentView) override;
    // Observers off and the expiry timer stopped, then the layers below.
    void teardown() override;

    // The level a position stands on: its altitude truncated toward zero; none for an
    // altitude that is not a number or does not fit a 64-bit level number.
    static std::optional<std::int64_t> levelNumberForLocation(const cl::Location& location);

    // --- notification handlers
    // Display state 0 removes marker and circle; otherwise the position is processed and
    // its level marked in the level switcher. A notification without a location is ignored.
    void newIndoorLocationCalculatedNotification(const ns::Notification& notification);
    // Handed to the main queue first when posted off the main thread.
    void didRangeBeaconsNotification(const ns::Notification& notification);
    // Restarts the expiry timer (in a window) and notes the time of the event.
    virtual void didRangeBeacons();

    // --- positions
    // Stores the position, passes the previous position's course on, changes level when
    // needed, places marker and circle and restarts the expiry timer. A null position is
    // ignored.
    void newIndoorLocationCalculated(const cl::LocationPtr& location) override;
    // Target of the expiry timer: forgets the position.
    virtual void invalidateCurrentIndoorLocation();
    void checkIfLevelChangeIsNecessaryForNewLocation(const cl::LocationPtr& location);
    void updatePositionMarkerAndAccuracyCircleWithNewLocation(const cl::LocationPtr& location);
    void createPositionMarkerIfNotExistingWithLocation(const cl::LocationPtr& location);
    void createPositionAccuracyCircleIfNotExistingWithLocation(const cl::LocationPtr& location);
    void updatePositionAccuracyCircleWithNewLocation(const cl::LocationPtr& location);
    void removePositionMarkerAndAccuracyCircle();
    // Whether a position should move the marker (and a route be recalculated): always.
    virtual bool shouldUpdatePositionMarkerForLocation(const cl::LocationPtr& location) const;

    // --- chain overrides
    // The caller's completion first, then marker and circle for the stored position.
    void setLevelPlanWithLevelPlanChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
        std::function<void()> completion) override;
    // Marker and circle belonged to the old adapter: they go with it.
    void initNewMapviewAndConfigureLikeCurrentOne() override;
    // Back in follow mode, the map goes to the user's level.
    void changedMapAutorotationAndFollowModeState() override;
    // The accuracy circle's centre while it is shown and followed.
    cl::LocationCoordinate2D cameraTargetForMapViewAutorotationOrViewingAngleAnimation() override;
    // Only for a fresh position on the displayed level (and on screen, unless forced).
    void restoreFollowMode() override;
    // Leaving the window stops the expiry timer.
    void didMoveToWindow() override;

    // --- position marker icon (QVLIndoorMapPositioningView+PositionMarkerIcon.cpp)
    // Gives the marker the picture, anchor and turn for whether a direction is known, when
    // that has changed since its last picture.
    void updatePositionMarkerIconWithState() override;
    // Arrow (direction known) or dot, or the host's picture; tinted in the position-marker
    // colour; the library's own pictures over their white background.
    gfx::ImagePtr possiblyTintedPositionMarkerIcon() const;

    // --- properties
    bool immediateLevelSwitch() const { return immediateLevelSwitch_; }
    void setImmediateLevelSwitch(bool immediate) { immediateLevelSwitch_ = immediate; }
    // Duration factor of the marker and circle moves (the host's speed is its reciprocal).
    float positionMarkerSpeed() const { return positionMarkerSpeed_; }
    // A factor that is not a finite number above 0 is ignored: the last good one stays.
    void setPositionMarkerSpeed(float factor);
    bool animatePositionMarker() const { return animatePositionMarker_; }
    void setAnimatePositionMarker(bool animate) { animatePositionMarker_ = animate; }
    // 0 no picture yet, 1 with direction indicator, 2 without.
    std::int64_t lastPositionMarkerDirectionState() const {
        return lastPositionMarkerDirectionState_;
    }
    void setLastPositionMarkerDirectionState(std::int64_t state) {
        lastPositionMarkerDirectionState_ = state;
    }
    QVLIndoorMapSDKMarkerWrapperPtr positionMarker() const override { return positionMarker_; }
    void setPositionMarker(QVLIndoorMapSDKMarkerWrapperPtr marker) {
        positionMarker_ = std::move(marker);
    }
    const QVLIndoorMapSDKCircleWrapperPtr& positionAccuracyCircle() const {
        return positionAccuracyCircle_;
    }
    void setPositionAccuracyCircle(QVLIndoorMapSDKCircleWrapperPtr circle) {
        positionAccuracyCircle_ = std::move(circle);
    }
    std::int64_t levelNumberOnLastUpdate() const { return levelNumberOnLastUpdate_; }
    void setLevelNumberOnLastUpdate(std::int64_t level) override {
        levelNumberOnLastUpdate_ = level;
    }
    // Run-loop seconds (monotonic) of the last automatic level change; none before it.
    std::optional<double> lastAutomaticLevelChangeDate() const {
        return lastAutomaticLevelChangeDate_;
    }
    cl::LocationPtr lastCalculatedIndoorLocation() const override {
        return lastCalculatedIndoorLocation_;
    }
    const std::shared_ptr<QVLIndoorMapPositioningAccuracyAnimationTask>& accuracyAnimationTask()
        const {
        return accuracyAnimationTask_;
    }
    // The pending expiry timer, or null.
    std::shared_ptr<ns::Timer> invalidateIndoorLocationTimer() const {
        return invalidateIndoorLocationTimer_.lock();
    }
    // Run-loop seconds (monotonic) of the last beacon event; none before the first.
    std::optional<double> lastBeaconRangeRange() const { return lastBeaconRangeRange_; }

  private:
    void handleIndoorLocationNotification(const ns::Notification& notification);
    void takeOverOutsidePlatformLocation();
    void restartInvalidationTimerAfterPosition();
    void restartInvalidationTimer();
    void stopInvalidationTimer();
    void invalidationTimerFired(ns::Timer& timer);
    bool beaconEventIsRecent() const;
    // Display state not 0 and scrolling state not 2 (the user has not moved the map).
    bool isFollowingPosition() const;
    bool positionIsFreshAndOnDisplayedLevel(const cl::Location& location) const;
    bool coordinateIsInVisibleArea(cl::LocationCoordinate2D coordinate) const;
    void tellHostOfDetectedLevelChange(std::int64_t level) const;
    std::shared_ptr<QVLIndoorMapPositioningView> sharedPositioningView();

    bool immediateLevelSwitch_ = false;
    float positionMarkerSpeed_ = 1.0f;
    bool animatePositionMarker_ = true;
    std::int64_t lastPositionMarkerDirectionState_ = 0;
    QVLIndoorMapSDKMarkerWrapperPtr positionMarker_;
    QVLIndoorMapSDKCircleWrapperPtr positionAccuracyCircle_;
    std::int64_t levelNumberOnLastUpdate_ = kUnsetLevelNumber;
    std::optional<double> lastAutomaticLevelChangeDate_;
    cl::LocationPtr lastCalculatedIndoorLocation_;
    std::shared_ptr<QVLIndoorMapPositioningAccuracyAnimationTask> accuracyAnimationTask_;
    std::weak_ptr<ns::Timer> invalidateIndoorLocationTimer_;
    std::optional<double> lastBeaconRangeRange_;
};
