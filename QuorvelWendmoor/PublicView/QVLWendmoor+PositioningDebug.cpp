// The host's own positions, handled as calculated ones.
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

void QVLWendmoor::publishPositionUpdate(const cl::LocationPtr& location) {
    if (!location) {
        return;  // no position is no level 0
    }
    if (const auto v = mapView()) {
        v->newIndoorLocationCalculated(location);
    }
}
