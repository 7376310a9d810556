#pragma once

#include <functional>

#include "QuorvelWendmoor/Markers/QVLIndoorMapsMarkerWrapper.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"

// What the venue and facility markers share: the outside platform's venue and the venue
// location the marker stands for. Both read as null while the platform is absent, and
// setting them does nothing then. The venue marker builders fill markers through it.
class QVLIndoorMapTarnwickVenueModelMarker {
  public:
    virtual ~QVLIndoorMapTarnwickVenueModelMarker() = default;

    virtual TWGenericModelSQLitePtr venueModel() const = 0;
    // Stores the venue; a venue sets the marker text to its name.
    virtual void setVenueModel(TWGenericModelSQLitePtr venue) = 0;
    virtual TWGenericModelSQLitePtr venueLocationModel() const = 0;
    // Stores the location; a location moves the marker to its centre and level.
    virtual void setVenueLocationModel(TWGenericModelSQLitePtr location) = 0;

    // Whether the outside platform is present (its controller class is registered).
    static bool tarnwickPlatformIsPresent();
    // Moves the marker to the location's centre (missing parts read as 0) and level.
    static void placeMarkerAtVenueLocation(QVLIndoorMapsMarkerWrapper& marker,
                                           const TWGenericModelSQLite& location);
    // Runs the step on the main thread: at once when called there, else through the main
    // queue (the platform may deliver pictures on any thread).
    static void performOnMainThread(std::function<void()> step);
};
