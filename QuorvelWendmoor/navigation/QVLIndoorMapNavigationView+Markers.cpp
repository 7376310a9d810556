// The navigation layer and the host's markers: the marker that shows the target, its
// clustering exclusion while navigating, and which markers stay visible.
#include <any>

#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

// Answers the venue model in the marker's user info, or null when the user info is empty or holds
// any other type.
TWGenericModelSQLitePtr venueLocationOfMarker(const QVLIndoorMapsMarkerWrapper& marker) {
    const auto userInfo = marker.userInfo();
    const auto* model = std::any_cast<TWGenericModelSQLitePtr>(&userInfo);
    return model ? *model : nullptr;
}

// False when either side is null, so two null models never count as the same.
bool sameModelUID(const TWGenericModelSQLitePtr& a, const TWGenericModelSQLitePtr& b) {
    return a && b && a->modelUID() == b->modelUID();
}

}  // namespace

// Scans the displayed level's markers in the data source's order and answers the first match. A
// marker matches when the platform is present, a target venue is set and the marker carries that
// venue model, either the same object or one with the same UID. Otherwise it matches when its
// position equals a target's coordinate on that level.
QVLIndoorMapsMarkerWrapperPtr QVLIndoorMapNavigationView::navigationTargetMarker() const {
    const auto dataSource = mapMarkerDataSource();
    if (!dataSource) {
        return nullptr;
    }
    const bool platformPresent = QVLIndoorMapTarnwickVenueModelMarker::tarnwickPlatformIsPresent();
    const auto displayedLevel = static_cast<double>(currentLevelNumber());
    for (const auto& [key, markers] : dataSource->mapMarkerWrappersForLevel(currentLevelNumber())) {
        for (const auto& marker : markers) {
            if (!marker) {
                continue;
            }
            if (platformPresent && navigationTargetVenueLocation_) {
                const auto model = venueLocationOfMarker(*marker);
                if (model == navigationTargetVenueLocation_ ||
                    sameModelUID(model, navigationTargetVenueLocation_)) {
                    return marker;
                }
            }
            const auto position = marker->markerPosition();
            for (const auto& target : navigationTargets_) {
                // Exact floating-point equality on level and coordinate, unlike the 0.1 tolerance
                // in markerShowsNavigationTarget(): a marker a hair off the target is not found
                // here.
                if (target->altitude() == displayedLevel &&
                    target->coordinate().latitude == position.latitude &&
                    target->coordinate().longitude == position.longitude) {
                    return marker;
                }
            }
        }
    }
    return nullptr;
}

// Only default marker wrappers carry the clustering setting; any other marker, or none, leaves
// clustering untouched.
void QVLIndoorMapNavigationView::excludeTargetMarkerFromClustering() {
    const auto marker =
        std::dynamic_pointer_cast<QVLIndoorMapDefaultMarkerWrapper>(navigationTargetMarker());
    if (!marker) {
        return;
    }
    // The same marker again keeps the setting recorded first: recording it now would take
    // navigation's own exclusion for the host's.
    if (marker != clusteringExcludedTargetMarker_) {
        // A different marker than before: the previous one gets its own setting back before this
        // one's is recorded.
        restoreTargetMarkerClustering();
        markerHasBeenExcludedFromClusteringPriorToNavigation_ =
            marker->shouldBeExcludedFromClustering();
        clusteringExcludedTargetMarker_ = marker;
    }
    marker->setShouldBeExcludedFromClustering(true);
}

// Does nothing without a recorded marker, so a second call cannot restore twice.
void QVLIndoorMapNavigationView::restoreTargetMarkerClustering() {
    if (!clusteringExcludedTargetMarker_) {
        return;
    }
    clusteringExcludedTargetMarker_->setShouldBeExcludedFromClustering(
        markerHasBeenExcludedFromClusteringPriorToNavigation_);
    clusteringExcludedTargetMarker_ = nullptr;
}

// Every one of the four conditions must hold before non-target markers are hidden; otherwise the
// base layer decides.
bool QVLIndoorMapNavigationView::markerIsVisible(const QVLIndoorMapsMarkerWrapper& marker) const {
    if (!hasActiveNavigation_ || !hideNonTargetMarkersDuringNavigation_ || !isInNavigationMode() ||
        navigationTargets_.empty()) {
        return QVLIndoorMapNavigationPathDrawingView::markerIsVisible(marker);
    }
    return markerShowsNavigationTarget(marker);
}

bool QVLIndoorMapNavigationView::markerShowsNavigationTarget(
    const QVLIndoorMapsMarkerWrapper& marker) const {
    // A venue marker with the target's UID counts whatever its level or position.
    if (const auto* venueMarker =
            dynamic_cast<const QVLIndoorMapTarnwickVenueModelMarker*>(&marker);
        venueMarker &&
        sameModelUID(venueMarker->venueLocationModel(), navigationTargetVenueLocation_)) {
        return true;
    }
    // The marker's level becomes the altitude, so targets on the same level compare by distance;
    // under 0.1 counts as the target.
    const auto markerLevel = static_cast<double>(marker.markerLevelNumber());
    const cl::Location markerLocation(marker.markerPosition(), markerLevel, 0.0, 0.0, 0.0, 0.0,
                                      0.0);
    for (const auto& target : navigationTargets_) {
        if (target->altitude() == markerLevel &&
            target->distanceFromLocation(markerLocation) < 0.1) {
            return true;
        }
    }
    return false;
}
