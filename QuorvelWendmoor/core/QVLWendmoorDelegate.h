#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Image.h"

class QVLGenericSelectionItem;
class QVLWendmoorLevelPlanChangeModel;

// The host's delegate of the public view. Every member is optional: a host overrides the
// members it implements together with their `respondsTo...()` probe, and every sender asks
// the probe first and skips the step when it answers false. The defaults answer what an
// absent member gives (nothing, none, 0). Google Maps objects travel as std::any.
class QVLWendmoorDelegate {
  public:
    virtual ~QVLWendmoorDelegate() = default;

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

    // --- markers and navigation
    virtual bool respondsToMapMarkerInfoViewReceivedTap() const { return false; }
    virtual void mapMarkerInfoViewReceivedTap() {}
    virtual bool respondsToUserHasStartedNavigationMode() const { return false; }
    virtual void userHasStartedNavigationMode() {}
    virtual bool respondsToCalculatedNavigationPath() const { return false; }
    virtual void calculatedNavigationPath() {}
    virtual bool respondsToHasApproachedNavigationTarget() const { return false; }
    virtual void hasApproachedNavigationTarget() {}
    virtual bool respondsToHasEndedNavigationMode() const { return false; }
    virtual void hasEndedNavigationMode() {}
    virtual bool respondsToMapViewNavigationTurnByTurnDirectionsArrow() const { return false; }
    virtual gfx::ImagePtr mapViewNavigationTurnByTurnDirectionsArrow() { return nullptr; }
    virtual bool respondsToMapViewNavigationLevelChangeIconForDirection() const { return false; }
    virtual gfx::ImagePtr mapViewNavigationLevelChangeIconForDirection(
        std::int64_t direction, const std::string& andNeighbourType) {
        return nullptr;
    }
    // The host's text for a key; none means: use the library's own strings.
    virtual bool respondsToTranslateTurnByTurnString() const { return false; }
    virtual std::optional<std::string> translateTurnByTurnString(const std::string& key) {
        return std::nullopt;
    }

    // --- position marker
    virtual bool respondsToMapViewPositionMarkerGroundAnchor() const { return false; }
    virtual cg::Point mapViewPositionMarkerGroundAnchor() { return {}; }
    virtual bool respondsToMapViewPositionMarkerImageWithDirectionIndicator() const {
        return false;
    }
    virtual gfx::ImagePtr mapViewPositionMarkerImageWithDirectionIndicator(
        bool withDirectionIndicator) {
        return nullptr;
    }
};
