#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerPinWithTextWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMapMarkerDataSource.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"

// Which marker kind a venue gets (`QVLVenueMarkerMode`).
using QVLVenueMarkerMode = std::int64_t;
// Every venue gets the shop marker.
inline constexpr QVLVenueMarkerMode QVLVenueMarkerModeShop = 0;
// Facilities (venue type kTWVenueTypeFacility) get the facility marker, the others the
// shop marker; so does every value other than 0 and 2.
inline constexpr QVLVenueMarkerMode QVLVenueMarkerModeByVenueType = 1;
// Every venue gets the facility marker.
inline constexpr QVLVenueMarkerMode QVLVenueMarkerModeFacility = 2;

// A marker class the builders instantiate: it makes a new marker of the class. Host
// subclasses of the venue and facility markers pass their own; markers that also are a
// QVLIndoorMapTarnwickVenueModelMarker get the venue and location models.
using QVLVenueMarkerClass = std::function<QVLIndoorMapMarkerPinWithTextWrapperPtr()>;

// Markers for the outside platform's venues. The marker layer (and the public view's
// Markers category) offer these as class members and forward here. Members named after
// their first keyword carry the second keyword where the boolean and the mode forms
// would clash.
class QVLIndoorMapVenueMarkerBuilder {
  public:
    QVLIndoorMapVenueMarkerBuilder() = delete;

    // The library's shop (QVLIndoorMapMarkerTarnwickVenueWrapper) and facility
    // (QVLIndoorMapMarkerTarnwickFacilityWrapper) classes.
    static QVLVenueMarkerClass shopWrapperClass();
    static QVLVenueMarkerClass facilityWrapperClass();

    // Mode 0 for false, 1 for true.
    static QVLIndoorMapMarkerGroups venueMarkersForVenuesUseFacilityWrappers(
        const std::vector<TWGenericModelSQLitePtr>& venues, bool useFacilityWrappers);
    static QVLIndoorMapMarkerGroups venueMarkersForVenues(
        const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode);
    // One marker per venue location of each venue, in venue order, grouped under the
    // location's level number as a decimal string (groups in order of first appearance).
    // Empty without the platform; null venues, locations and markers are skipped.
    static QVLIndoorMapMarkerGroups venueMarkersForVenues(
        const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode,
        const QVLVenueMarkerClass& shopWrapperClass,
        const QVLVenueMarkerClass& facilityWrapperClass);

    static QVLIndoorMapMarkerPinWithTextWrapperPtr venueMarkerForVenueUseFacilityWrappers(
        const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
        bool useFacilityWrappers);
    static QVLIndoorMapMarkerPinWithTextWrapperPtr venueMarkerForVenue(
        const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
        QVLVenueMarkerMode markerMode);
    // The class the mode chooses (by venue type only with the platform), then
    // createMarkerForVenueWithClass.
    static QVLIndoorMapMarkerPinWithTextWrapperPtr venueMarkerForVenue(
        const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
        QVLVenueMarkerMode markerMode, const QVLVenueMarkerClass& shopWrapperClass,
        const QVLVenueMarkerClass& facilityWrapperClass);

    // A new marker of the class (null when the class makes none). With the platform:
    // venue and location models, position and level of the location, the venue's name
    // as text, the location as user info, and the location's polygon area as priority
    // when the location answers one that is a finite number.
    static QVLIndoorMapMarkerPinWithTextWrapperPtr createMarkerForVenueWithClass(
        const QVLVenueMarkerClass& markerClass, const TWGenericModelSQLitePtr& venue,
        const TWGenericModelSQLitePtr& venueLocation);
};
