#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "Platform/gfx/Image.h"

namespace googlemaps {

// The tiles a tile layer has asked for: pending, answered with a picture, or answered
// with none. Main thread only.
class TileCache {
  public:
    // (zoom, x, y)
    using Key = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;

    // A layer forgets everything beyond this many tiles and starts over.
    static constexpr std::size_t kCapacity = 1024;

    bool isKnown(const Key& key) const { return entries_.count(key) != 0; }
    // Marks the tile asked for; false when it was known already.
    bool markRequested(const Key& key);
    // Null while pending or when the answer was "no tile".
    gfx::ImagePtr imageFor(const Key& key) const;
    // An answer for a tile still pending; answers for tiles forgotten meanwhile are dropped.
    bool deliver(const Key& key, gfx::ImagePtr image);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        bool answered = false;
        gfx::ImagePtr image;
    };
    std::map<Key, Entry> entries_;
};

}  // namespace googlemaps
