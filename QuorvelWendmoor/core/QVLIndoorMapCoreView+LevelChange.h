#pragma once

// Pieces of the core view's level loading that are plain functions of their inputs: the
// choice of plan form for a platform level, the platform's tile URLs and the level list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"

class QVLGenericSelectionItem;

// Largest side, in pixels, of a plan picture asked of the outside platform.
inline constexpr std::int64_t kQVLWendmoorLevelplanDimension = 2500;

// The forms in which a platform level can be shown.
enum class QVLLevelPlanForm { Image, TilesFile, TilesUrl };

// What the form choice looks at: the map adapter's abilities, the platform plan's tile
// URL pattern, the host's preferred format and whether a Google Maps host serves a
// synchronous tile layer.
struct QVLLevelPlanFormChoiceInputs {
    bool supportsGroundOverlays = false;
    bool supportsTileFiles = false;
    bool supportsTileUrls = false;
    bool hasTilesUrlPattern = false;
    std::int64_t preferredLevelplanFormat = 0;
    bool adapterIsGoogleMaps = false;
    bool hostServesGoogleMapsSyncTileLayer = false;
};

// The first rule that applies: no pattern or no tile support -> picture; picture
// preferred and possible -> picture; no URL tiles -> file; file preferred (and, on Google
// Maps, served by the host) -> file; otherwise URL tiles.
QVLLevelPlanForm QVLChooseLevelPlanForm(const QVLLevelPlanFormChoiceInputs& inputs);

// Tile URLs of a platform pattern: "%zoom%", "%x%" and "%y%" replaced everywhere, y as the
// row counted from the south (2^zoom - 1 - y, negative outside the zoom's range). Missing
// placeholders stay missing; a text that is no URL gives no tile.
QVLTilesUrlConstructor QVLLevelTileUrlConstructor(std::string pattern);

// Switcher items of the platform's levels, sorted by level number (equal numbers keep
// the platform's order): the level's name or its number as text, the level as payload.
std::vector<std::shared_ptr<QVLGenericSelectionItem>> QVLLevelSelectionItems(
    const std::vector<TWSDKLevelPlanModelPtr>& levels, bool useLevelNames, bool sortDescending);
