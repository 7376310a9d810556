#pragma once

#include <cstdint>

// Keys of the side-view description, a JSON document that ties a building's side
// picture to geography. Keys are case-sensitive; any other key is ignored.

// Root object.
inline constexpr const char* kItemBearing = "bearing";
inline constexpr const char* kItemBowPosition = "bowPosition";
inline constexpr const char* kItemSouthLatitude = "southLatitude";
inline constexpr const char* kItemNorthLatitude = "northLatitude";
inline constexpr const char* kItemWestLongitude = "westLongitude";
inline constexpr const char* kItemEastLongitude = "eastLongitude";
inline constexpr const char* kItemBottomOffset = "bottomOffset";
inline constexpr const char* kItemTopOffset = "topOffset";
inline constexpr const char* kItemLeftOffset = "leftOffset";
inline constexpr const char* kItemRightOffset = "rightOffset";
inline constexpr const char* kItemLevels = "levels";
// One level.
inline constexpr const char* kItemLevelNumber = "levelNumber";
inline constexpr const char* kItemLevelBounds = "levelbounds";
// One height band of a level.
inline constexpr const char* kItemRelativeHeight = "relativeheight";
inline constexpr const char* kItemCeilingHeight = "ceilingheight";

// Passed as a level, it asks for no level band (the camera rectangle then has no height).
inline constexpr std::int64_t kInvalidLevel = -1333333337;

// What a level lookup answers when it finds no level; also the side view's initial level.
inline constexpr std::int64_t kUnsetLevelNumber = -1337;
