/*
 * Helpers the venue and facility markers share: a presence test for the outside platform, moving a
 * marker to a venue location, and running a step on the main thread.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

bool QVLIndoorMapTarnwickVenueModelMarker::tarnwickPlatformIsPresent() {
    return TarnwickSDKController::publishedClass() != nullptr;
}

void QVLIndoorMapTarnwickVenueModelMarker::placeMarkerAtVenueLocation(
    QVLIndoorMapsMarkerWrapper& marker, const TWGenericModelSQLite& location) {
    // The centre arrives as a dictionary and is turned into a coordinate here.
    marker.setMarkerPosition(
        TWGenericModelSQLite::coordinateFromDictionary(location.venueLocationCenter()));
    marker.setMarkerLevelNumber(location.venueLocationLevelNumber());
}

void QVLIndoorMapTarnwickVenueModelMarker::performOnMainThread(std::function<void()> step) {
    // On the main thread the step runs before this call returns; elsewhere it runs later, after
    // the call returns.
    if (dispatch::RunLoop::main().isMainThread()) {
        step();
    } else {
        dispatch::Queue::main()->async(std::move(step));
    }
}
