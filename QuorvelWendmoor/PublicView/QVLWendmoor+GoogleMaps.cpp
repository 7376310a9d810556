// The public view's Google Maps members.
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"

void QVLWendmoor::provideGoogleMapsAPIKey(const std::string& key) {
    provideMapsAPIKey(key);
}

std::shared_ptr<GMSMapView> QVLWendmoor::googleMapsMapView() const {
    // Answers none unless the map wrapper is a QVLGoogleMapsMapWrapper; the dynamic cast yields
    // null for any other wrapper and for none.
    const auto googleMaps = std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(mapViewWrapper());
    return googleMaps ? googleMaps->googleMapsMapView() : nullptr;
}
