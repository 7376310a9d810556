/*
 * Shows the user's indoor position on the map. Positions and beacon events arrive as notifications
 * and are moved to the main thread. Each position is stored, may switch the displayed level, and
 * moves a flat, untappable marker and an accuracy circle while it lies on the displayed level. A
 * timer of kIndoorLocationValidityDuration, restarted by positions and beacon events and kept only
 * while the view has a window, clears the position when it fires. Each circle move goes to its own
 * QVLIndoorMapPositioningAccuracyAnimationTask, and the previous task is aborted.
 */
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningView.h"

#include <cmath>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/NotificationCenter.h"
#include "Platform/ns/Timer.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningAccuracyAnimationTask.h"

// Names of the position and beacon notifications this layer observes; under the location key, the
// userInfo holds a cl::LocationPtr.
const char kQVLIndoorLocationCalculatedNotification[] = "kQVLIndoorLocationCalculatedNotification";
const char kQVLIndoorLocationCalculatedLocationKey[] = "location";
const char kQVLBeaconsRangedNotification[] = "kQVLBeaconsRangedNotification";

namespace {

// The accuracy circle's fill is this opaque.
constexpr double kPositionAccuracyCircleAlpha = 0.3;

bool onMainThread() {
    return dispatch::RunLoop::main().isMainThread();
}

double runLoopNow() {
    return dispatch::RunLoop::main().now();
}

// The circle's fill: none for "none", else the first colour the look sets of the circle's,
// the marker's and the general colour, lightened.
std::optional<cg::Color> positionAccuracyCircleFillColor() {
    const auto& circleColor = kQVLWendmoorAppearancePositionAccuracyCircleColor;
    // Only an exact "none" clears the fill, compared as written with no case folding.
    if (circleColor && *circleColor == kQVLWendmoorAppearanceColorNone) {
        return cg::Color::clear();
    }
    // The first set candidate wins: with the circle colour unset and the marker colour set, the
    // marker colour is used at 0.3 alpha, even when the general colour is set too.
    const std::optional<std::string>* candidates[] = {&circleColor,
                                                      &kQVLWendmoorAppearancePositionMarkerColor,
                                                      &kQVLWendmoorAppearanceGeneralColor};
    for (const auto* candidate : candidates) {
        if (candidate->has_value()) {
            return QVLWendmoorHex::colorWithQvlHexString(*candidate)
                .withAlpha(kPositionAccuracyCircleAlpha);
        }
    }
    // None of the three is set: whatever colorWithQvlHexString yields for no string, at the same
    // alpha.
    return QVLWendmoorHex::colorWithQvlHexString(std::nullopt)
        .withAlpha(kPositionAccuracyCircleAlpha);
}

}  // namespace

QVLIndoorMapPositioningView::QVLIndoorMapPositioningView() = default;

QVLIndoorMapPositioningView::~QVLIndoorMapPositioningView() {
    stopInvalidationTimer();
}

// shared_from_this works only once a shared_ptr owns the view, so initialise, which registers
// observers through this, needs shared ownership.
std::shared_ptr<QVLIndoorMapPositioningView> QVLIndoorMapPositioningView::sharedPositioningView() {
    return std::static_pointer_cast<QVLIndoorMapPositioningView>(shared_from_this());
}

// --- set-up and release -------------------------------------------------------------------

void QVLIndoorMapPositioningView::initialise(
    const cg::Rect& frame, const std::shared_ptr<QVLWendmoorSettings>& parentView) {
    QVLIndoorMapMarkersView::initialise(frame, parentView);
    immediateLevelSwitch_ = false;
    positionMarkerSpeed_ = 1.0f;
    animatePositionMarker_ = true;
    lastPositionMarkerDirectionState_ = 0;
    // Each position's level is compared with this value in
    // checkIfLevelChangeIsNecessaryForNewLocation, and a level equal to it is not switched to.
    levelNumberOnLastUpdate_ = kUnsetLevelNumber;

    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(sharedPositioningView(),
                       &QVLIndoorMapPositioningView::newIndoorLocationCalculatedNotification,
                       kQVLIndoorLocationCalculatedNotification);
    center.addObserver(sharedPositioningView(),
                       &QVLIndoorMapPositioningView::didRangeBeaconsNotification,
                       kQVLBeaconsRangedNotification);

    // Runs last, after defaults and observers are in place, so a position the outside platform
    // already holds is shown at once instead of waiting for the next notification.
    takeOverOutsidePlatformLocation();
}

void QVLIndoorMapPositioningView::takeOverOutsidePlatformLocation() {
    // Without a controller or a position, nothing is shown until the first notification arrives.
    const auto controller = TarnwickSDKController::sharedInstance();
    const cl::LocationPtr location =
        controller ? controller->lastCalculatedIndoorLocation() : nullptr;
    if (location) {
        // The most derived version, so the navigation layer sees the position too.
        newIndoorLocationCalculated(location);
    }
}

void QVLIndoorMapPositioningView::teardown() {
    // Teardown runs once; observers go and the expiry timer stops before the layer below releases.
    if (tornDown()) {
        return;
    }
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    stopInvalidationTimer();
    QVLIndoorMapMarkersView::teardown();
}

// --- notifications ------------------------------------------------------------------------

void QVLIndoorMapPositioningView::newIndoorLocationCalculatedNotification(
    const ns::Notification& notification) {
    if (onMainThread()) {
        handleIndoorLocationNotification(notification);
        return;
    }
    // Posted off the main thread: views and map elements belong to the main thread.
    std::weak_ptr<QVLIndoorMapPositioningView> weakSelf = sharedPositioningView();
    dispatch::asyncMain([weakSelf, notification] {
        if (auto self = weakSelf.lock()) {
            self->handleIndoorLocationNotification(notification);
        }
    });
}

void QVLIndoorMapPositioningView::handleIndoorLocationNotification(
    const ns::Notification& notification) {
    // A missing entry or a null location ends here, leaving the marker and the stored position
    // untouched.
    const auto* entry =
        notification.userInfo.valueAs<cl::LocationPtr>(kQVLIndoorLocationCalculatedLocationKey);
    const cl::LocationPtr location = entry ? *entry : nullptr;
    if (!location) {
        return;  // nothing to show, nothing to forget
    }
    const auto parent = parentView();
    // No parent counts like map only: the marker and circle are removed, but the stored position
    // is kept.
    if (parent && parent->mapViewDisplayState() != QVLWendmoorDisplayStateMapOnly) {
        newIndoorLocationCalculated(location);
        // The switcher marks the position's level even when another level is displayed.
        if (const auto level = levelNumberForLocation(*location)) {
            setCurrentPositionLevelForLevelSwitcher(*level);
        }
    } else {
        // Map only: no position shown; the stored position stays as it was.
        removePositionMarkerAndAccuracyCircle();
    }
    // The distance on the info sheet follows every position, shown or not.
    const auto sheet = markerInfoBottomView();
    // Only a sheet of this type that answers the check is asked to update; no sheet means no
    // update.
    auto* sheetType = dynamic_cast<QVLIndoorMapMarkerInfoBottomViewType*>(sheet.get());
    if (sheetType && sheetType->respondsToUpdateDistanceToTargetIfPossible()) {
        sheetType->updateDistanceToTargetIfPossible();
    }
}

void QVLIndoorMapPositioningView::didRangeBeaconsNotification(const ns::Notification&) {
    if (onMainThread()) {
        didRangeBeacons();
        return;
    }
    std::weak_ptr<QVLIndoorMapPositioningView> weakSelf = sharedPositioningView();
    dispatch::asyncMain([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->didRangeBeacons();
        }
    });
}

// Each beacon event restarts the expiry and records its run-loop time, which later positions read
// through beaconEventIsRecent.
void QVLIndoorMapPositioningView::didRangeBeacons() {
    restartInvalidationTimer();
    lastBeaconRangeRange_ = runLoopNow();
}

// --- positions ------------------------------------------------------------------------------

std::optional<std::int64_t> QVLIndoorMapPositioningView::levelNumberForLocation(
    const cl::Location& location) {
    // Null when the altitude maps to no level; such a position never switches the level.
    return QVLWendmoorGeometry::levelNumberForAltitude(location.altitude());
}

// The new position is stored before anything reads it. The direction handler gets the course of
// the previous position, not of the new one.
void QVLIndoorMapPositioningView::newIndoorLocationCalculated(const cl::LocationPtr& location) {
    if (!location) {
        return;
    }
    const cl::LocationPtr previous = lastCalculatedIndoorLocation_;
    lastCalculatedIndoorLocation_ = location;
    if (previous) {
        if (const auto& directions = mapDirectionHandler()) {
            directions->setLocationDirection(previous->course());
        }
    } else {
        // A position appeared: the follow-mode button and the follow state learn of it.
        setEnableMapRotation(enableMapRotation());
    }
    // The level check runs before the marker update. When a level plan is set, the completion in
    // setLevelPlanWithLevelPlanChangeModel redraws the marker for the stored position.
    checkIfLevelChangeIsNecessaryForNewLocation(location);
    updatePositionMarkerAndAccuracyCircleWithNewLocation(location);
    restartInvalidationTimerAfterPosition();
}

bool QVLIndoorMapPositioningView::shouldUpdatePositionMarkerForLocation(
    const cl::LocationPtr&) const {
    return true;
}

// With the level memory set to kQVLWendmoorInvalidLevelNumber and the change time cleared, the
// next position can switch level at once, unless its level equals that value.
void QVLIndoorMapPositioningView::invalidateCurrentIndoorLocation() {
    lastCalculatedIndoorLocation_ = nullptr;
    removePositionMarkerAndAccuracyCircle();
    levelNumberOnLastUpdate_ = kQVLWendmoorInvalidLevelNumber;
    lastAutomaticLevelChangeDate_.reset();
    // The follow-mode button learns that the position is gone.
    setEnableMapRotation(enableMapRotation());
}

// --- expiry -------------------------------------------------------------------------------

bool QVLIndoorMapPositioningView::beaconEventIsRecent() const {
    // Monotonic run-loop time: a clock set back cannot make a beacon event look recent
    // for good.
    return lastBeaconRangeRange_ &&
           *lastBeaconRangeRange_ - runLoopNow() >= -kBeaconRangingGracePeriod;
}

// While a beacon event is recent, a position leaves its timer running, so expiry counts from the
// beacon event. Example: an event at run-loop time 100 and a position at 103 keep the event's
// timer when the grace period is at least 3 s.
void QVLIndoorMapPositioningView::restartInvalidationTimerAfterPosition() {
    if (beaconEventIsRecent()) {
        return;  // the beacon event's timer stands
    }
    restartInvalidationTimer();
}

void QVLIndoorMapPositioningView::restartInvalidationTimer() {
    stopInvalidationTimer();
    // Without a window no timer runs, and the stored position stays until a later restart while in
    // a window.
    if (!window()) {
        return;
    }
    // Kept only as a weak reference here; stopInvalidationTimer invalidates whatever is still
    // alive.
    invalidateIndoorLocationTimer_ =
        ns::Timer::scheduledTimer(kIndoorLocationValidityDuration, sharedPositioningView(),
                                  &QVLIndoorMapPositioningView::invalidationTimerFired, false);
}

void QVLIndoorMapPositioningView::stopInvalidationTimer() {
    if (const auto timer = invalidateIndoorLocationTimer_.lock()) {
        timer->invalidate();
    }
    invalidateIndoorLocationTimer_.reset();
}

void QVLIndoorMapPositioningView::invalidationTimerFired(ns::Timer&) {
    // The reference is dropped first, so the fired timer is not invalidated again through
    // stopInvalidationTimer.
    invalidateIndoorLocationTimer_.reset();
    invalidateCurrentIndoorLocation();
}

void QVLIndoorMapPositioningView::didMoveToWindow() {
    QVLIndoorMapMarkersView::didMoveToWindow();
    // Leaving the window stops expiry; returning does not restart it until the next position or
    // beacon event.
    if (!window()) {
        stopInvalidationTimer();
    }
}

// --- automatic level change ---------------------------------------------------------------

void QVLIndoorMapPositioningView::checkIfLevelChangeIsNecessaryForNewLocation(
    const cl::LocationPtr& location) {
    if (!location) {
        return;
    }
    const std::optional<std::int64_t> level = levelNumberForLocation(*location);
    // Only automatic changes set levelNumberOnLastUpdate_. A position on the level last switched
    // to is therefore not switched again, even after the user picked another level by hand.
    if (!level || *level == levelNumberOnLastUpdate_) {
        return;
    }
    // Run-loop time is monotonic: setting the wall clock back does not block changes.
    if (!immediateLevelSwitch_ && lastAutomaticLevelChangeDate_ &&
        runLoopNow() - *lastAutomaticLevelChangeDate_ < kAutomaticLevelChangeSpacing) {
        return;
    }
    // The level is already displayed: nothing loads, and neither the level memory nor the change
    // time moves.
    if (*level == currentLevelNumber()) {
        return;
    }
    const auto parent = parentView();
    if (parent && parent->mapViewScrollingState() == QVLWendmoorScrollingStateFree) {
        return;  // the user moved the map; the change waits for follow mode
    }
    // Recorded before the load, so a failed load also counts toward the spacing, and the same
    // level is not tried again on later positions.
    levelNumberOnLastUpdate_ = *level;
    lastAutomaticLevelChangeDate_ = runLoopNow();
    if (!loadLevelWithLevelNumber(*level, QVLLevelPlanFittingBehaviourFitIfNoCamera, {})) {
        // The outside platform cannot show it: the host may.
        tellHostOfDetectedLevelChange(*level);
    }
}

void QVLIndoorMapPositioningView::tellHostOfDetectedLevelChange(std::int64_t level) const {
    const auto parent = parentView();
    const auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    if (delegate && delegate->respondsToDetectedLevelChangeToNewLevel()) {
        delegate->detectedLevelChangeToNewLevel(level);
    }
}

// --- marker and circle --------------------------------------------------------------------

void QVLIndoorMapPositioningView::updatePositionMarkerAndAccuracyCircleWithNewLocation(
    const cl::LocationPtr& location) {
    if (!location) {
        return;
    }
    // Exactly the displayed level: 1.5 on level 1 is no position on it.
    if (static_cast<double>(currentLevelNumber()) != location->altitude()) {
        removePositionMarkerAndAccuracyCircle();
        return;
    }
    createPositionAccuracyCircleIfNotExistingWithLocation(location);
    createPositionMarkerIfNotExistingWithLocation(location);
    if (positionMarker_) {
        // Marker and circle move over the same time, positionMarkerSpeed_ ×
        // kQVLWendmoorPositionMarkerUpdateDuration; at the defaults that is 1.0 × 0.9 = 0.9 s.
        if (animatePositionMarker_) {
            const float duration = positionMarkerSpeed_ * kQVLWendmoorPositionMarkerUpdateDuration;
            positionMarker_->animatePositionUpdateTo(location->coordinate(), duration);
        } else {
            positionMarker_->setPosition(location->coordinate());
        }
    }
    updatePositionAccuracyCircleWithNewLocation(location);
}

void QVLIndoorMapPositioningView::createPositionMarkerIfNotExistingWithLocation(
    const cl::LocationPtr& location) {
    if (!positionMarker_) {
        positionMarker_ = QVLIndoorMapSDKWrapperHelper::createMarker();
        // createMarker may give null; the marker then stays absent and the next position tries
        // again.
        if (!positionMarker_) {
            return;
        }
        if (location) {
            positionMarker_->setPosition(location->coordinate());
        }
        positionMarker_->setFlat(true);
        positionMarker_->setTappable(false);
    }
    // Set on every call, also for an existing marker, so it sits on the current map view.
    positionMarker_->setZIndex(kQVLWendmoorZIndexPositionMarker);
    positionMarker_->setMapView(mapViewWrapper());
    // The icon is replaced only when the direction state differs from
    // lastPositionMarkerDirectionState_.
    updatePositionMarkerIconWithState();
}

void QVLIndoorMapPositioningView::createPositionAccuracyCircleIfNotExistingWithLocation(
    const cl::LocationPtr& location) {
    if (!positionAccuracyCircle_) {
        positionAccuracyCircle_ = QVLIndoorMapSDKWrapperHelper::createCircle();
        if (!positionAccuracyCircle_) {
            return;
        }
        // A new circle starts on the position at its radius, so its first animation starts where
        // it already is.
        if (location) {
            positionAccuracyCircle_->setPosition(location->coordinate());
            positionAccuracyCircle_->setRadius(
                QVLPositionAccuracyRadius(location->horizontalAccuracy()));
        }
        positionAccuracyCircle_->setStrokeColor(cg::Color::clear());
        positionAccuracyCircle_->setFillColor(positionAccuracyCircleFillColor());
    }
    positionAccuracyCircle_->setMapView(mapViewWrapper());
    positionAccuracyCircle_->setZIndex(kQVLWendmoorZIndexPositionAccuracyCircle);
}

void QVLIndoorMapPositioningView::updatePositionAccuracyCircleWithNewLocation(
    const cl::LocationPtr& location) {
    if (!location) {
        return;
    }
    // One task per position. The previous task is aborted so that two timers never step the same
    // circle.
    if (animatePositionMarker_) {
        if (accuracyAnimationTask_) {
            accuracyAnimationTask_->abort();
            accuracyAnimationTask_.reset();
        }
        accuracyAnimationTask_ = std::make_shared<QVLIndoorMapPositioningAccuracyAnimationTask>();
        accuracyAnimationTask_->setMapView(sharedPositioningView());
        accuracyAnimationTask_->setTargetLocation(location);
        accuracyAnimationTask_->startUpdate();
        return;
    }
    // Without animation the circle jumps, with its radius held at kQVLMinimumAnimationRadius or
    // more.
    if (positionAccuracyCircle_) {
        positionAccuracyCircle_->setPosition(location->coordinate());
        positionAccuracyCircle_->setRadius(
            QVLPositionAccuracyRadius(location->horizontalAccuracy()));
    }
}

void QVLIndoorMapPositioningView::removePositionMarkerAndAccuracyCircle() {
    if (positionMarker_) {
        positionMarker_->setMapView(nullptr);
        positionMarker_.reset();
    }
    // State 0 matches neither direction state, so the next marker gets its icon set.
    lastPositionMarkerDirectionState_ = 0;
    if (positionAccuracyCircle_) {
        positionAccuracyCircle_->setMapView(nullptr);
        positionAccuracyCircle_.reset();
    }
    // A running accuracy task runs out on its own: it finds no circle to change.
}

// --- chain overrides ----------------------------------------------------------------------

void QVLIndoorMapPositioningView::setLevelPlanWithLevelPlanChangeModel(
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
    std::function<void()> completion) {
    // Held weakly so that a pending level change does not keep a released view alive. The caller's
    // completion runs before the redraw for the stored position on the new level.
    std::weak_ptr<QVLIndoorMapPositioningView> weakSelf = sharedPositioningView();
    QVLIndoorMapMarkersView::setLevelPlanWithLevelPlanChangeModel(
        model, [weakSelf, completion = std::move(completion)] {
            if (completion) {
                completion();
            }
            const auto self = weakSelf.lock();
            if (self && self->lastCalculatedIndoorLocation_) {
                self->updatePositionMarkerAndAccuracyCircleWithNewLocation(
                    self->lastCalculatedIndoorLocation_);
            }
        });
}

void QVLIndoorMapPositioningView::initNewMapviewAndConfigureLikeCurrentOne() {
    QVLIndoorMapMarkersView::initNewMapviewAndConfigureLikeCurrentOne();
    // Marker and circle belonged to the replaced map view; the next position creates them anew.
    removePositionMarkerAndAccuracyCircle();
}

void QVLIndoorMapPositioningView::setPositionMarkerSpeed(float factor) {
    // NaN, infinities, zero and negatives are ignored, and the factor keeps its value (1 after
    // initialise).
    if (!std::isfinite(factor) || factor <= 0.0f) {
        return;
    }
    positionMarkerSpeed_ = factor;
}
