/*
 * Serves venue marker models grouped by level to the view, and counts every level change the view
 * reports; markers are rebuilt from the stored venues on each remakeMarkers call.
 */
#include "SoakHost.h"

#include <string>

#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"

SoakHost::SoakHost(std::vector<TWGenericModelSQLitePtr> venues) : venues_(std::move(venues)) {
    remakeMarkers();
}

void SoakHost::remakeMarkers() {
    byLevel_ = QVLWendmoor::venueMarkersForVenues(venues_, QVLVenueMarkerModeByVenueType);
}

QVLIndoorMapMarkerGroups SoakHost::mapMarkerWrappersForLevel(std::int64_t level) {
    for (const auto& group : byLevel_) {
        // Groups are keyed by the level's decimal text.
        if (group.first == std::to_string(level)) {
            return {{"venues", group.second}};
        }
    }
    return {};
}

void SoakHost::detectedLevelChangeToNewLevel(std::int64_t) {
    ++levelChanges_;
}
