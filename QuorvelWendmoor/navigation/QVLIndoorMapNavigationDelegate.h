#pragma once

#include <cstdint>
#include <string>

#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Image.h"

// The part of the host's delegate that the position and navigation layers call: the
// navigation's progress, the route's marker pictures and the position marker's picture.
// The host implements it as part of QVLWendmoorDelegate; the layers find it through
// QVLWendmoorSettings::hostDelegateAs(). Every member is optional, probed before each call.
class QVLIndoorMapNavigationDelegate {
  public:
    virtual ~QVLIndoorMapNavigationDelegate() = default;

    // --- navigation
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
