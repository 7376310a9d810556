#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

// What every level switcher offers the map view: the rows to show (top row first), the
// displayed level and the two marks. The invalid level number (-2147483647) clears the
// selection or the mark. The built-in switcher is EMVerticalSegmentedControl; a host
// may hand in a switcher of its own.
class QVLWendmoorLevelSwitcher {
  public:
    virtual ~QVLWendmoorLevelSwitcher() = default;

    virtual void setLevelItems(
        const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& items) = 0;
    virtual void setSelectedLevelNumber(int64_t level) = 0;
    virtual void setUserPositionLevelNumber(int64_t level) = 0;
    virtual void setNavigationTargetLevelNumber(int64_t level) = 0;
};
