/*
 * Implements a tile's life in the cache: markRequested adds a pending entry and deliver answers it
 * once, wrapping any picture so the kept-picture tally follows it.
 */
#include "Outside/GoogleMapsStandIn/TileCache.h"

#include <utility>

namespace googlemaps {

TileCache::Answer::Answer(gfx::ImagePtr image) {
    if (image) {
        picture_.emplace().image = std::move(image);
    }
}

bool TileCache::markRequested(const Key& key) {
    if (isKnown(key)) {
        return false;
    }
    // A full cache is emptied all at once, pending entries included, so late answers for those are
    // refused by deliver.
    if (entries_.size() >= kCapacity) {
        entries_.clear();
    }
    entries_.emplace(key, Entry{});
    return true;
}

gfx::ImagePtr TileCache::imageFor(const Key& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() || !it->second.picture ? nullptr : it->second.picture->image;
}

void TileCache::forgetPending() {
    std::erase_if(entries_, [](const auto& entry) { return !entry.second.answered; });
}

bool TileCache::deliver(const Key& key, gfx::ImagePtr image) {
    const auto it = entries_.find(key);
    // A second answer, or one for a tile forgotten meanwhile, returns false, and the layer then
    // does not redraw.
    if (it == entries_.end() || it->second.answered) {
        return false;
    }
    it->second.answered = true;
    // A null image still marks the tile answered, so it stays known and is not asked for again.
    if (image) {
        it->second.picture.emplace().image = std::move(image);
    }
    return true;
}

}  // namespace googlemaps
