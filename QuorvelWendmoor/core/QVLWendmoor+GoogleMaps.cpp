// The public view's Google Maps members. The Google Maps map view itself is handed out
// once the Google Maps adapters exist.
#include "QuorvelWendmoor/core/QVLWendmoor.h"

void QVLWendmoor::provideGoogleMapsAPIKey(const std::string& key) {
    provideMapsAPIKey(key);
}
