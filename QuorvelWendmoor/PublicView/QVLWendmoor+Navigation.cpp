// Forwarders of the public view to the navigation layer of its internal map view. Once the
// internal view is gone they do nothing; getters answer none, false or 0.
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

TWSDKNavigationTurnByTurnDirectionsModelPtr QVLWendmoor::lastCalculatedTurnByTurnDirections()
    const {
    const auto v = mapView();
    // The turn-by-turn, task and view getters here answer null without an internal view.
    return v ? v->lastCalculatedTurnByTurnDirections() : nullptr;
}

std::optional<std::vector<TWSDKNavigationRouteStepPtr>> QVLWendmoor::lastCalculatedNavigationRoute()
    const {
    const auto v = mapView();
    // Answers none without an internal view, which differs from an empty route the internal view
    // might answer.
    return v ? v->lastCalculatedNavigationRoute() : std::nullopt;
}

std::shared_ptr<TWSDKNavigationTask> QVLWendmoor::activeNavigationTask() const {
    const auto v = mapView();
    return v ? v->activeNavigationTask() : nullptr;
}

std::shared_ptr<QVLWendmoorNavigationTopView> QVLWendmoor::turnByTurnTopView() const {
    const auto v = mapView();
    return v ? v->turnByTurnTopView() : nullptr;
}

std::shared_ptr<QVLWendmoorNavigationBottomView> QVLWendmoor::navigationBottomView() const {
    const auto v = mapView();
    return v ? v->navigationBottomView() : nullptr;
}

TWGenericModelSQLitePtr QVLWendmoor::navigationTargetVenueLocation() const {
    const auto v = mapView();
    return v ? v->navigationTargetVenueLocation() : nullptr;
}

void QVLWendmoor::setNavigationTargetVenueLocation(const TWGenericModelSQLitePtr& venueLocation) {
    if (const auto v = mapView()) {
        v->setNavigationTargetVenueLocation(venueLocation);
    }
}

bool QVLWendmoor::useBarrierFreeNavigation() const {
    const auto v = mapView();
    return v && v->useBarrierFreeNavigation();
}

void QVLWendmoor::setUseBarrierFreeNavigation(bool barrierFree) {
    if (const auto v = mapView()) {
        v->setUseBarrierFreeNavigation(barrierFree);
    }
}

float QVLWendmoor::navigationPathUpdateInterval() const {
    const auto v = mapView();
    // Answers 0.0f without an internal view; otherwise the interval is passed unchanged both ways.
    return v ? v->navigationPathUpdateInterval() : 0.0f;
}

void QVLWendmoor::setNavigationPathUpdateInterval(float interval) {
    if (const auto v = mapView()) {
        v->setNavigationPathUpdateInterval(interval);
    }
}

std::vector<cl::LocationPtr> QVLWendmoor::possibleNavigationTargetLocations() const {
    const auto v = mapView();
    // Reads the internal view's navigationTargets, the same list the setter below writes.
    return v ? v->navigationTargets() : std::vector<cl::LocationPtr>{};
}

void QVLWendmoor::setPossibleNavigationTargetLocations(
    const std::vector<cl::LocationPtr>& targets) {
    if (const auto v = mapView()) {
        // The remembered target venue location is forgotten before the new targets are set, so a
        // venue location set earlier does not outlive a direct list of targets.
        v->forgetNavigationTargetVenueLocation();
        v->setNavigationTargets(targets);
    }
}

bool QVLWendmoor::hideNonTargetMarkersDuringNavigation() const {
    const auto v = mapView();
    return v && v->hideNonTargetMarkersDuringNavigation();
}

void QVLWendmoor::setHideNonTargetMarkersDuringNavigation(bool hide) {
    if (const auto v = mapView()) {
        v->setHideNonTargetMarkersDuringNavigation(hide);
        // As with marker clustering, the clustering pass runs straight after the flag is set, so
        // it works with the new value.
        v->updateClusteringForMarkersForCurrentLevel();
    }
}

bool QVLWendmoor::updateNavigationTargetsOfTask(const std::vector<cl::LocationPtr>& targets) {
    const auto v = mapView();
    // False means either that there is no internal view or that the internal view's task update
    // answered false.
    return v && v->updateNavigationTargetsOfTask(targets);
}

bool QVLWendmoor::drawLevelSwitchIcons() const {
    const auto v = mapView();
    return v && v->drawLevelSwitchIcons();
}

void QVLWendmoor::setDrawLevelSwitchIcons(bool draw) {
    if (const auto v = mapView()) {
        v->setDrawLevelSwitchIcons(draw);
    }
}
