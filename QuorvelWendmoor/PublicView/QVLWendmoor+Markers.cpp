// The public view's marker calls, forwarded to the marker layer of its internal view. Once
// the internal view is gone they do nothing; getters answer none or false.
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

std::shared_ptr<QVLIndoorMapsMapMarkerDataSource> QVLWendmoor::mapMarkerDataSource() const {
    const auto v = mapView();
    // Answers null when the internal view is gone; the data source pointer is shared with the
    // internal view.
    return v ? v->mapMarkerDataSource() : nullptr;
}

void QVLWendmoor::setMapMarkerDataSource(
    const std::shared_ptr<QVLIndoorMapsMapMarkerDataSource>& d) {
    if (const auto v = mapView()) {
        v->setMapMarkerDataSource(d);
    }
}

QVLIndoorMapMarkerGroups QVLWendmoor::unclusteredMarkerWrapperModelsForCurrentLevel() const {
    const auto v = mapView();
    // Falls back to a default-constructed QVLIndoorMapMarkerGroups.
    return v ? v->unclusteredMarkerWrapperModelsForCurrentLevel() : QVLIndoorMapMarkerGroups{};
}

bool QVLWendmoor::enableMarkerClustering() const {
    const auto v = mapView();
    return v && v->enableMarkerClustering();
}

void QVLWendmoor::setEnableMarkerClustering(bool enable) {
    if (const auto v = mapView()) {
        // The flag is set first and the clustering pass runs straight after, so the pass sees the
        // new value and callers need no separate update call.
        v->setEnableMarkerClustering(enable);
        v->updateClusteringForMarkersForCurrentLevel();
    }
}

void QVLWendmoor::addPermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (const auto v = mapView()) {
        // Permanent markers are held by the internal view; a marker added while there is no
        // internal view is kept nowhere and must be added again later.
        v->addPermanentMarker(marker);
    }
}

void QVLWendmoor::removePermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (const auto v = mapView()) {
        v->removePermanentMarker(marker);
    }
}

void QVLWendmoor::removeAllPermanentMarkers() {
    if (const auto v = mapView()) {
        v->removeAllPermanentMarkers();
    }
}

void QVLWendmoor::updateMarkersForCurrentLevel() {
    if (const auto v = mapView()) {
        v->updateMarkersForCurrentLevel();
    }
}

void QVLWendmoor::updateClusteringForMarkersForCurrentLevel() {
    if (const auto v = mapView()) {
        v->updateClusteringForMarkersForCurrentLevel();
    }
}

void QVLWendmoor::hideAllMarkersOnCurrentLevelExcept(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (const auto v = mapView()) {
        v->hideAllMarkersOnCurrentLevelExcept(marker);
    }
}

void QVLWendmoor::setAllMarkersVisibleForCurrentLevel() {
    if (const auto v = mapView()) {
        v->setAllMarkersVisibleForCurrentLevel();
    }
}

void QVLWendmoor::selectMarkerAtCurrentLevel(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (const auto v = mapView()) {
        v->selectMarkerAtCurrentLevel(marker);
    }
}

std::shared_ptr<ui::View> QVLWendmoor::markerInfoBottomView() const {
    const auto v = mapView();
    // Answers null without an internal view.
    return v ? v->markerInfoBottomView() : nullptr;
}

void QVLWendmoor::toggleMarkerInfoBottomView(bool show) {
    if (const auto v = mapView()) {
        v->toggleMarkerInfoBottomView(show);
    }
}

void QVLWendmoor::addMarkerDetailBottomView(const std::shared_ptr<ui::View>& view, double height) {
    if (const auto v = mapView()) {
        // The height is passed on unchanged with the view; nothing is laid out here.
        v->addMarkerDetailBottomView(view, height);
    }
}

// --- venue markers

QVLVenueMarkerClass QVLWendmoor::shopWrapperClass() {
    // Unlike the members above, the venue builders never consult mapView(), so they answer even
    // after the internal view is gone; each forwards straight to QVLIndoorMapVenueMarkerBuilder.
    return QVLIndoorMapVenueMarkerBuilder::shopWrapperClass();
}

QVLVenueMarkerClass QVLWendmoor::facilityWrapperClass() {
    return QVLIndoorMapVenueMarkerBuilder::facilityWrapperClass();
}

QVLIndoorMapMarkerGroups QVLWendmoor::venueMarkersForVenuesUseFacilityWrappers(
    const std::vector<TWGenericModelSQLitePtr>& venues, bool useFacilityWrappers) {
    // This overload chooses wrappers by a flag; the ones below take a QVLVenueMarkerMode instead.
    return QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenuesUseFacilityWrappers(
        venues, useFacilityWrappers);
}

QVLIndoorMapMarkerGroups QVLWendmoor::venueMarkersForVenues(
    const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode) {
    return QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues(venues, markerMode);
}

QVLIndoorMapMarkerGroups QVLWendmoor::venueMarkersForVenues(
    const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode,
    const QVLVenueMarkerClass& shopWrapperClass, const QVLVenueMarkerClass& facilityWrapperClass) {
    // Caller-chosen wrapper classes go to the builder as given; the class getters above answer the
    // builder's own pair.
    return QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues(
        venues, markerMode, shopWrapperClass, facilityWrapperClass);
}

QVLIndoorMapMarkerPinWithTextWrapperPtr QVLWendmoor::venueMarkerForVenueUseFacilityWrappers(
    const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
    bool useFacilityWrappers) {
    // Builds one marker from a venue and its venue location, with the same three ways of choosing
    // wrappers as the group builders.
    return QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenueUseFacilityWrappers(
        venue, venueLocation, useFacilityWrappers);
}

QVLIndoorMapMarkerPinWithTextWrapperPtr QVLWendmoor::venueMarkerForVenue(
    const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
    QVLVenueMarkerMode markerMode) {
    return QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(venue, venueLocation, markerMode);
}

QVLIndoorMapMarkerPinWithTextWrapperPtr QVLWendmoor::venueMarkerForVenue(
    const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
    QVLVenueMarkerMode markerMode, const QVLVenueMarkerClass& shopWrapperClass,
    const QVLVenueMarkerClass& facilityWrapperClass) {
    return QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(
        venue, venueLocation, markerMode, shopWrapperClass, facilityWrapperClass);
}
