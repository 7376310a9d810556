#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "Platform/gfx/Image.h"
#include "Platform/rt/LiveTally.h"

namespace googlemaps {

// The tiles a tile layer has asked for: pending, answered with a picture, or answered
// with none. Main thread only. Long runs tell tile memory from leaks by three tallies,
// readable from any thread: the caches alive (rt::LiveCount<TileCache>), the pictures
// they keep, and the pictures answered but still on their way to a cache.
class TileCache : public rt::LiveCount<TileCache> {
    template <class Tag>
    struct CountedPicture : rt::LiveCount<Tag> {
        gfx::ImagePtr image;
    };
    struct Kept;
    struct OnItsWay;

  public:
    // (zoom, x, y)
    using Key = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;

    // A layer forgets everything beyond this many tiles and starts over.
    static constexpr std::size_t kCapacity = 1024;

    // An answer carried from the thread that looked the tile up to the main thread.
    class Answer {
      public:
        explicit Answer(gfx::ImagePtr image);
        gfx::ImagePtr image() const { return picture_ ? picture_->image : nullptr; }

      private:
        std::optional<CountedPicture<OnItsWay>> picture_;  // only with a picture
    };

    bool isKnown(const Key& key) const { return entries_.count(key) != 0; }
    // Marks the tile asked for; false when it was known already.
    bool markRequested(const Key& key);
    // Null while pending or when the answer was "no tile".
    gfx::ImagePtr imageFor(const Key& key) const;
    // An answer for a tile still pending; answers for tiles forgotten meanwhile are dropped.
    bool deliver(const Key& key, gfx::ImagePtr image);
    void clear() { entries_.clear(); }
    // Forgets the tiles asked for and not answered yet, so they are asked for again.
    void forgetPending();
    std::size_t size() const { return entries_.size(); }

    // The pictures all caches keep, the most they can keep (kCapacity per cache alive),
    // and the answers with a picture on their way to a cache.
    static std::int64_t keptPictures() { return rt::LiveCount<Kept>::live(); }
    static std::int64_t keptPictureBound() { return static_cast<std::int64_t>(kCapacity) * live(); }
    static std::int64_t picturesOnTheirWay() { return rt::LiveCount<OnItsWay>::live(); }

  private:
    struct Entry {
        bool answered = false;
        std::optional<CountedPicture<Kept>> picture;  // only when answered with one
    };
    std::map<Key, Entry> entries_;
};

}  // namespace googlemaps
