#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace googlemaps {

// Tells the tile requests a layer has queued on other threads whether they may still
// call the host's provider. A host frees what its provider reads once it has taken the
// layer off its map, so a request may start only while its layer is alive and on a map
// that is alive, and only in the generation it was made in: taking the layer off, moving
// it or clearing its tiles starts a new one. The layer and its requests share the gate.
//
// A request checks the gate when it starts; a call already under way may finish. Taking
// a layer off never waits for its provider, which may itself be waiting for the main
// thread.
class TileRequestGate {
  public:
    // Any thread: whether a request made in `generation` may start now.
    bool admits(std::uint64_t generation) const;
    // Main thread: starts a new generation on `map` (none: nothing is admitted) and
    // answers it. Requests of earlier generations are no longer admitted.
    std::uint64_t startGeneration(std::weak_ptr<const void> map);
    // Main thread: the layer is gone, nothing is admitted any more.
    void close();

  private:
    mutable std::mutex mutex_;
    std::weak_ptr<const void> map_;
    std::uint64_t generation_ = 0;
    bool closed_ = false;
};

}  // namespace googlemaps
