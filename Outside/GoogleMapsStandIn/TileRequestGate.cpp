#include "Outside/GoogleMapsStandIn/TileRequestGate.h"

#include <utility>

namespace googlemaps {

bool TileRequestGate::admits(std::uint64_t generation) const {
    std::lock_guard lock(mutex_);
    // Only looks whether the map is alive: taking a reference here could make a pool
    // thread the last owner of a map view.
    return !closed_ && generation == generation_ && !map_.expired();
}

std::uint64_t TileRequestGate::startGeneration(std::weak_ptr<const void> map) {
    std::lock_guard lock(mutex_);
    map_ = std::move(map);
    return ++generation_;
}

void TileRequestGate::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    map_.reset();
    ++generation_;
}

}  // namespace googlemaps
