#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QVLGenericSelectionItem;
class QVLWendmoorLevelPlanChangeModel;

// The part of the host's delegate that the core view calls: levels and the level switcher,
// the Google Maps objects the host supplies, and translated strings. The host implements
// it as part of QVLWendmoorDelegate; the core declares it so that it never reaches up to
// the public view.
//
// Every member is optional: a host overrides the members it implements together with
// their `respondsTo...()` probe, and every sender asks the probe first and skips the step
// when it answers false. The defaults answer what an absent member gives (nothing, none,
// 0). Google Maps objects travel as std::any.
class QVLIndoorMapCoreDelegate {
  public:
    virtual ~QVLIndoorMapCoreDelegate() = default;

    // --- level switcher and levels
    virtual bool respondsToLevelNumberForLevelSwitcherItem() const { return false; }
    virtual std::int64_t levelNumberForLevelSwitcherItem(
        const std::shared_ptr<QVLGenericSelectionItem>& item) {
        return 0;
    }
    virtual bool respondsToUserDidSelectLevelViaLevelSwitcher() const { return false; }
    virtual void userDidSelectLevelViaLevelSwitcher(std::int64_t levelNumber) {}
    virtual bool respondsToDetectedLevelChangeToNewLevel() const { return false; }
    virtual void detectedLevelChangeToNewLevel(std::int64_t levelNumber) {}

    // --- Google Maps
    // The SDK's synchronous tile layer serving the tiles of a tile-file model.
    virtual bool respondsToGoogleMapsSyncTileLayerForLevelChangeModel() const { return false; }
    virtual std::any googleMapsSyncTileLayerForLevelChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model) {
        return {};
    }
    virtual bool respondsToGoogleMapsStyleSpansForPath() const { return false; }
    virtual std::vector<std::any> googleMapsStyleSpansForPath(const std::any& path,
                                                              const std::vector<std::any>& styles,
                                                              const std::vector<double>& lengths,
                                                              std::int64_t kind) {
        return {};
    }
    virtual bool respondsToGoogleMapsMapStyle() const { return false; }
    virtual std::any googleMapsMapStyle() { return {}; }

    // --- strings
    // The host's text for a key; none means: use the library's own strings.
    virtual bool respondsToTranslateTurnByTurnString() const { return false; }
    virtual std::optional<std::string> translateTurnByTurnString(const std::string& key) {
        return std::nullopt;
    }
};
