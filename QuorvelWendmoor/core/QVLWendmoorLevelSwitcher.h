#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class QVLGenericSelectionItem;

// A control that shows the levels and lets the user pick one: the host's own or the
// built-in one. kQVLWendmoorInvalidLevelNumber clears the selection or the mark.
class QVLWendmoorLevelSwitcher {
  public:
    virtual ~QVLWendmoorLevelSwitcher() = default;

    // The rows, top row first.
    virtual void setLevelItems(
        const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& items) = 0;
    // The displayed level.
    virtual void setSelectedLevelNumber(std::int64_t level) = 0;
    // The level of the user's position.
    virtual void setUserPositionLevelNumber(std::int64_t level) = 0;
    // The level of the navigation target.
    virtual void setNavigationTargetLevelNumber(std::int64_t level) = 0;
};
