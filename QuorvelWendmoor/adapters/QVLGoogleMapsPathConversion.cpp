/*
 * Converts in both directions by copying coordinates one by one, so neither result shares objects
 * with its input.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPathConversion.h"

#include "QuorvelWendmoor/adapters/googlemaps/GMSMutablePath.h"

GMSPathPtr QVLGoogleMapsPathConversion::pathOfLocations(
    const std::vector<cl::LocationPtr>& locations) {
    auto path = std::make_shared<GMSMutablePath>();
    for (const auto& location : locations) {
        // Null entries are skipped, so [A, null, B] gives a path of two coordinates.
        if (location) {
            path->addCoordinate(location->coordinate());
        }
    }
    return path;
}

std::vector<cl::LocationPtr> QVLGoogleMapsPathConversion::locationsOfPath(const GMSPathPtr& path) {
    std::vector<cl::LocationPtr> locations;
    if (path) {
        for (const auto& coordinate : path->coordinates()) {
            locations.push_back(
                std::make_shared<cl::Location>(coordinate.latitude, coordinate.longitude));
        }
    }
    return locations;
}
