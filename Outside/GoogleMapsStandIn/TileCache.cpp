#include "Outside/GoogleMapsStandIn/TileCache.h"

namespace googlemaps {

bool TileCache::markRequested(const Key& key) {
    if (isKnown(key)) {
        return false;
    }
    if (entries_.size() >= kCapacity) {
        entries_.clear();
    }
    entries_.emplace(key, Entry{});
    return true;
}

gfx::ImagePtr TileCache::imageFor(const Key& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.image;
}

bool TileCache::deliver(const Key& key, gfx::ImagePtr image) {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.answered) {
        return false;
    }
    it->second = Entry{true, std::move(image)};
    return true;
}

}  // namespace googlemaps
