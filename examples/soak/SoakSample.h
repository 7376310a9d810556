#pragma once

#include <cstdint>

// What the soak run reads every virtual minute: the process's memory and the live-object
// counts that a leak would make grow.
struct SoakSample {
    double minute = 0;
    std::int64_t residentBytes = 0;    // what the system sees the process hold
    std::int64_t heapBytes = 0;        // what the program holds of malloc's heap
    std::int64_t sceneNodes = 0;       // engine scene nodes
    std::int64_t standInElements = 0;  // Google Maps stand-in map elements
    std::int64_t mapMarkers = 0;       // map marker adapters
    std::int64_t adapters = 0;         // element adapters of every kind
    std::int64_t mapAdapters = 0;      // map adapters
    std::int64_t markerModels = 0;     // marker models
    std::int64_t views = 0;            // views
    std::int64_t images = 0;           // images alive (caches included)
    // Of those, the images that bounded caches keep, each checked against its own bound:
    std::int64_t bundleImages = 0;     // resource-bundle images, kept once decoded
    std::int64_t tileImages = 0;       // tile pictures the Google Maps stand-in's layers keep
    std::int64_t tileImageBound = 0;   // the most those layers can keep now
    std::int64_t tilesOnTheirWay = 0;  // tile pictures answered, not delivered yet
    std::int64_t badgeImages = 0;      // count badges kept for reuse
    std::int64_t badgeBytes = 0;       // their pixels
    std::int64_t otherImages = 0;      // the rest, which a leak would make grow
    std::int64_t imageBytes = 0;       // their pixels
    std::int64_t glObjects = 0;        // GL buffers, textures, ... that renderers hold

    // Reads everything now.
    static SoakSample take(double minute);
    // The process's resident set in bytes (0 where it cannot be read).
    static std::int64_t residentSetBytes();
    // The bytes of malloc's heap that are handed out and not freed, in every arena and in
    // blocks of their own (mallinfo2: uordblks + hblkhd). Unlike the resident set it does
    // not move when glibc keeps freed memory or gives it back.
    static std::int64_t heapInUseBytes();
    // How many images the view library's resource bundle holds: the bound of the kept
    // bundle images (0 when the bundle is missing).
    static std::int64_t bundleImageFiles();
};
