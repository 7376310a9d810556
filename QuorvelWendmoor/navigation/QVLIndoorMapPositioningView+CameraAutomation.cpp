// The position layer's answers to the core view's camera automation: what the camera
// follows, when follow mode may come back, and the level change on a return to follow mode.
#include <array>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningView.h"

// Positions count as followed only while the parent shows them (any display state but map only)
// and scrolling is not free; without a parent view nothing is followed.
bool QVLIndoorMapPositioningView::isFollowingPosition() const {
    const auto parent = parentView();
    return parent && parent->mapViewDisplayState() != QVLWendmoorDisplayStateMapOnly &&
           parent->mapViewScrollingState() != QVLWendmoorScrollingStateFree;
}

void QVLIndoorMapPositioningView::changedMapAutorotationAndFollowModeState() {
    QVLIndoorMapMarkersView::changedMapAutorotationAndFollowModeState();
    // checkIfLevelChangeIsNecessaryForNewLocation skips its change while scrolling is free, so a
    // return to follow mode runs the held-back check for the stored position.
    if (isFollowingPosition() && lastCalculatedIndoorLocation_) {
        checkIfLevelChangeIsNecessaryForNewLocation(lastCalculatedIndoorLocation_);
    }
}

cl::LocationCoordinate2D
QVLIndoorMapPositioningView::cameraTargetForMapViewAutorotationOrViewingAngleAnimation() {
    // Only while following and while the circle is attached to a map; otherwise the layer below
    // picks the target.
    if (isFollowingPosition() && positionAccuracyCircle_ && positionAccuracyCircle_->mapView()) {
        // The circle's centre as shown, mid-animation included, so the camera glides along.
        return positionAccuracyCircle_->position();
    }
    return QVLIndoorMapMarkersView::cameraTargetForMapViewAutorotationOrViewingAngleAnimation();
}

bool QVLIndoorMapPositioningView::positionIsFreshAndOnDisplayedLevel(
    const cl::Location& location) const {
    // The age uses wall-clock time. A NaN age, or one above kIndoorLocationValidityDuration, fails
    // the negated test, while a timestamp in the future gives a negative age and passes.
    const double age = dispatch::RunLoop::main().wallClockNow() - location.timestamp();
    if (!(age <= kIndoorLocationValidityDuration)) {
        return false;
    }
    const auto parent = parentView();
    if (parent && parent->ignoreLevelDifferenceForFollowModeRestore()) {
        return true;
    }
    // An exact comparison: altitude 1.5 matches neither level 1 nor level 2.
    return location.altitude() == static_cast<double>(currentLevelNumber());
}

bool QVLIndoorMapPositioningView::coordinateIsInVisibleArea(
    cl::LocationCoordinate2D coordinate) const {
    const auto& adapter = mapViewWrapper();
    if (!adapter) {
        return false;
    }
    // The camera's ground footprint as a closed ring, with near-left repeated at the end for the
    // point-in-polygon test.
    const std::array<cl::LocationCoordinate2D, 5> visibleArea{
        adapter->cameraProjectionNearLeft(), adapter->cameraProjectionFarLeft(),
        adapter->cameraProjectionFarRight(), adapter->cameraProjectionNearRight(),
        adapter->cameraProjectionNearLeft()};
    return QVLWendmoorGeometry::polygon(visibleArea.data(), visibleArea.size(), coordinate);
}

// The host's force flag skips only the visibility test, never the freshness or level test.
// Scrolling is set to follow before the layer below restores.
void QVLIndoorMapPositioningView::restoreFollowMode() {
    const cl::LocationPtr location = lastCalculatedIndoorLocation_;
    if (!location || !positionIsFreshAndOnDisplayedLevel(*location)) {
        return;
    }
    const auto parent = parentView();
    const bool force = parent && parent->forceRestoreFollowMode();
    if (!force && !coordinateIsInVisibleArea(location->coordinate())) {
        return;
    }
    if (parent) {
        parent->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
    }
    QVLIndoorMapMarkersView::restoreFollowMode();
}
