/*
 * Turns the outside platform's venues into pin-with-text markers grouped by level. The convenience
 * overloads map a boolean to a mode and supply the library's shop and facility classes, and all of
 * them end in the full venueMarkerForVenue. That overload picks a class for each venue and hands
 * it to createMarkerForVenueWithClass, which makes the marker and fills it. Venue data is read
 * only after the platform presence check.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapVenueMarkerBuilder.h"

#include <cmath>
#include <string>

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickFacilityWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickVenueWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"

namespace {

// False gives mode 0 (the shop marker for every venue), and true gives mode 1 (chosen by venue
// type).
QVLVenueMarkerMode venueMarkerModeFor(bool useFacilityWrappers) {
    return useFacilityWrappers ? QVLVenueMarkerModeByVenueType : QVLVenueMarkerModeShop;
}

// Modes 0 and 2 decide without looking at the venue; any other value falls through to the
// venue-type test, which needs both a non-null venue and the platform.
bool venueMarkerModeWantsFacility(QVLVenueMarkerMode mode, const TWGenericModelSQLitePtr& venue) {
    if (mode == QVLVenueMarkerModeShop) {
        return false;
    }
    if (mode == QVLVenueMarkerModeFacility) {
        return true;
    }
    return venue && QVLIndoorMapTarnwickVenueModelMarker::tarnwickPlatformIsPresent() &&
           venue->venueType() == kTWVenueTypeFacility;
}

// A linear search keeps the groups in order of first appearance; for example, levels 1, 0, 1 give
// group "1" and then group "0".
std::vector<QVLIndoorMapsMarkerWrapperPtr>& venueMarkerGroup(QVLIndoorMapMarkerGroups& groups,
                                                             const std::string& key) {
    for (auto& [groupKey, markers] : groups) {
        if (groupKey == key) {
            return markers;
        }
    }
    // A missing key appends an empty group and returns a reference to its list, which the caller
    // uses before any later append could move the vector.
    return groups.emplace_back(key, std::vector<QVLIndoorMapsMarkerWrapperPtr>{}).second;
}

}  // namespace

QVLVenueMarkerClass QVLIndoorMapVenueMarkerBuilder::shopWrapperClass() {
    return [] { return QVLIndoorMapMarkerTarnwickVenueWrapper::create(); };
}

QVLVenueMarkerClass QVLIndoorMapVenueMarkerBuilder::facilityWrapperClass() {
    return [] { return QVLIndoorMapMarkerTarnwickFacilityWrapper::create(); };
}

QVLIndoorMapMarkerGroups QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenuesUseFacilityWrappers(
    const std::vector<TWGenericModelSQLitePtr>& venues, bool useFacilityWrappers) {
    return venueMarkersForVenues(venues, venueMarkerModeFor(useFacilityWrappers));
}

QVLIndoorMapMarkerGroups QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues(
    const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode) {
    return venueMarkersForVenues(venues, markerMode, shopWrapperClass(), facilityWrapperClass());
}

QVLIndoorMapMarkerGroups QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues(
    const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode,
    const QVLVenueMarkerClass& shopWrapperClass, const QVLVenueMarkerClass& facilityWrapperClass) {
    QVLIndoorMapMarkerGroups groups;
    // Without the platform no venue is read and the result is empty.
    if (!QVLIndoorMapTarnwickVenueModelMarker::tarnwickPlatformIsPresent()) {
        return groups;
    }
    for (const auto& venue : venues) {
        if (!venue) {
            continue;
        }
        for (const auto& location : venue->venueLocations()) {
            if (!location) {
                continue;
            }
            auto marker = venueMarkerForVenue(venue, location, markerMode, shopWrapperClass,
                                              facilityWrapperClass);
            if (marker) {
                // Keyed by the level as decimal text; for example, level -1 goes to group "-1".
                venueMarkerGroup(groups, std::to_string(location->venueLocationLevelNumber()))
                    .push_back(marker);
            }
        }
    }
    return groups;
}

QVLIndoorMapMarkerPinWithTextWrapperPtr
QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenueUseFacilityWrappers(
    const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
    bool useFacilityWrappers) {
    return venueMarkerForVenue(venue, venueLocation, venueMarkerModeFor(useFacilityWrappers));
}

QVLIndoorMapMarkerPinWithTextWrapperPtr QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(
    const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
    QVLVenueMarkerMode markerMode) {
    return venueMarkerForVenue(venue, venueLocation, markerMode, shopWrapperClass(),
                               facilityWrapperClass());
}

QVLIndoorMapMarkerPinWithTextWrapperPtr QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(
    const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
    QVLVenueMarkerMode markerMode, const QVLVenueMarkerClass& shopWrapperClass,
    const QVLVenueMarkerClass& facilityWrapperClass) {
    // Bound by reference to one of the two parameters, both of which outlive this call.
    const QVLVenueMarkerClass& markerClass =
        venueMarkerModeWantsFacility(markerMode, venue) ? facilityWrapperClass : shopWrapperClass;
    return createMarkerForVenueWithClass(markerClass, venue, venueLocation);
}

QVLIndoorMapMarkerPinWithTextWrapperPtr
QVLIndoorMapVenueMarkerBuilder::createMarkerForVenueWithClass(
    const QVLVenueMarkerClass& markerClass, const TWGenericModelSQLitePtr& venue,
    const TWGenericModelSQLitePtr& venueLocation) {
    // An empty class function yields null here instead of throwing std::bad_function_call.
    auto marker = markerClass ? markerClass() : nullptr;
    // Without the platform the bare marker is returned unfilled.
    if (!marker || !QVLIndoorMapTarnwickVenueModelMarker::tarnwickPlatformIsPresent()) {
        return marker;
    }
    // Only markers that also implement the venue model interface get the models; other classes
    // still get the text, position, user info and priority.
    if (auto* venueMarker = dynamic_cast<QVLIndoorMapTarnwickVenueModelMarker*>(marker.get())) {
        venueMarker->setVenueModel(venue);
        venueMarker->setVenueLocationModel(venueLocation);
    }
    if (venue) {
        marker->setMarkerText(venue->venueName());
    }
    if (venueLocation) {
        QVLIndoorMapTarnwickVenueModelMarker::placeMarkerAtVenueLocation(*marker, *venueLocation);
        // The location's shared pointer becomes the std::any payload.
        marker->setUserInfo(venueLocation);
        if (venueLocation->respondsToVenueLocationPolygonArea()) {
            std::optional<double> area = venueLocation->venueLocationPolygonArea();
            // The area must be present and finite, otherwise the priority stays as it was; for
            // example, an area of 120.5 becomes priority 120.5, so larger locations come first in
            // clustering.
            if (area && std::isfinite(*area)) {
                marker->setMarkerPriority(*area);
            }
        }
    }
    return marker;
}
