#pragma once

#include <cstdint>

#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/core/QuorvelWendmoorVersion.h"

// Exported constants and writable globals of the public view, and the values of its
// settings. Integers are 64-bit as hosts store them; the writable globals are read by the
// layers whenever they place an element, so a host changes them before the elements it
// wants affected are created (main thread only).

// --- z-order of the map elements ---------------------------------------------------------
// The level plan (picture or tile layer) lies at this z-index.
inline constexpr std::int64_t kQVLWendmoorZIndexGroundOverlay = 25;
extern std::int64_t kQVLWendmoorZIndexNavigationPath;          // 26 at load
extern std::int64_t kQVLWendmoorZIndexPositionAccuracyCircle;  // 27 at load
extern std::int64_t kQVLWendmoorZIndexPositionMarker;          // 28 at load
extern std::int64_t kQVLWendmoorZIndexMapMarkers;              // 29 at load
extern std::int64_t kQVLWendmoorZIndexTurnByTurnMarkers;       // 2147483647 at load

// --- level numbers ---------------------------------------------------------------------
// No level.
inline constexpr std::int64_t kQVLWendmoorInvalidLevelNumber = -2147483647;
// The first level the outside platform offers.
inline constexpr std::int64_t kQVLWendmoorDefaultLevelNumber = -2147483646;

// --- level switcher ------------------------------------------------------------------------
// The top margin of the built-in level switcher that means: centred 20 points below the
// middle of the map (`levelSwitcherMarginDefaultValue`).
inline constexpr std::int64_t kQVLLevelSwitcherMarginDefaultValue = -123653;

// --- words of the kinds of level change a route step reports ----------------------------
// Offered to hosts, read by no operation of the library. The escalator and elevator
// constants hold each other's word; hosts compare against them as they are, so they stay.
extern const char kQVLWendmoorNeighbourStairs[];     // "stairs"
extern const char kQVLWendmoorNeighbourEscalator[];  // "elevator"
extern const char kQVLWendmoorNeighbourElevator[];   // "escalator"
extern const char kQVLWendmoorNeighbourTarget[];     // "target"

// --- values of the public view's settings ------------------------------------------------
// mapViewDisplayState
inline constexpr std::int64_t QVLWendmoorDisplayStateMapOnly = 0;
inline constexpr std::int64_t QVLWendmoorDisplayStatePosition = 1;
inline constexpr std::int64_t QVLWendmoorDisplayStateNavigation = 2;

// mapViewScrollingState
inline constexpr std::int64_t QVLWendmoorScrollingStateFollow = 0;
// Gestures and level selection do not leave it.
inline constexpr std::int64_t QVLWendmoorScrollingStateFollowLocked = 1;
// The user moved the map.
inline constexpr std::int64_t QVLWendmoorScrollingStateFree = 2;

// mapRotationSource: a bit set.
inline constexpr std::uint64_t QVLMapRotationSourceCompass = 1;
inline constexpr std::uint64_t QVLMapRotationSourceNavigationRoute = 2;
inline constexpr std::uint64_t QVLMapRotationSourceLocationCourse = 4;

// preferredLevelplanFormat
inline constexpr std::int64_t QVLLevelplanFormatAutomatic = 0;
inline constexpr std::int64_t QVLLevelplanFormatTilesFile = 1;
inline constexpr std::int64_t QVLLevelplanFormatImage = 2;

// --- distance units --------------------------------------------------------------------
inline constexpr double kQVLFeetPerMetre = 3.28084;
inline constexpr double kQVLFeetPerMile = 5280.0;
