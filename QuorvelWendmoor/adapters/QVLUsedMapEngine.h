#pragma once

#include <cstdint>

// The map backend a host prefers. Google Maps wins whenever it is present unless the host
// prefers the engine and the engine is present; any other value counts as Google Maps.
enum QVLUsedMapEngine : std::int64_t {
    QVLUsedMapEngineGoogleMaps = 0,
    QVLUsedMapEngineQuorvelMapEngine = 1,
};

// The preference read by the adapter factory when it chooses its backend; 0 at load.
// Written by the public view's setMapEngineToBeUsed() (or by the host directly) on the main
// thread; it takes effect once the factory's choice has been reset.
extern std::int64_t kQVLUsedMapEngine;
