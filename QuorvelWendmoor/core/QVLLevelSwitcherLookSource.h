#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/gfx/Font.h"
#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

// What the built-in level switcher reads of the map view that made it: the look of the
// rows (copied when the switcher is made), the marks' images, colours, sides and
// alignments (read at every redraw), and the host's level for a row. Getters answer as
// the map view's properties read, fallbacks applied. The map view implements it; tests
// and hosts without a map view use QVLLevelSwitcherLook.
class QVLLevelSwitcherLookSource {
  public:
    virtual ~QVLLevelSwitcherLookSource() = default;

    // Copied when the switcher is made. Colours are colour strings.
    virtual gfx::Font levelSwitcherTitleFontAttribute() const = 0;
    virtual std::optional<std::string> levelSwitcherOnSelectionColor() const = 0;
    virtual std::optional<std::string> levelSwitcherOffSelectionColor() const = 0;
    virtual std::optional<std::string> levelSwitcherOnSelectionTextColor() const = 0;
    virtual std::optional<std::string> levelSwitcherOffSelectionTextColor() const = 0;
    // "none" or no value: no lines between the rows.
    virtual std::optional<std::string> levelSwitcherSegmentSeparationColor() const = 0;

    // Read at every redraw. Sides: 0 left, 1 right.
    virtual gfx::ImagePtr levelSwitcherTargetIcon() const = 0;
    virtual std::optional<std::string> levelSwitcherOnSelectionTargetIconColor() const = 0;
    virtual std::optional<std::string> levelSwitcherOffSelectionTargetIconColor() const = 0;
    virtual int64_t levelSwitcherTargetIconPosition() const = 0;
    virtual gfx::ImagePtr levelSwitcherCurrentLevelIndicatorIcon() const = 0;
    virtual std::optional<std::string> levelSwitcherOnSelectionCurrentLevelIndicatorColor()
        const = 0;
    virtual std::optional<std::string> levelSwitcherOffSelectionCurrentLevelIndicatorColor()
        const = 0;
    virtual int64_t levelSwitcherCurrentLevelIndicatorPosition() const = 0;
    // 1 outer edge, 2 inner edge, anything else centred in the band.
    virtual int64_t levelSwitcherLeftIconAlignment() const = 0;
    virtual int64_t levelSwitcherRightIconAlignment() const = 0;

    // The host delegate's `levelNumberForLevelSwitcherItem:`, or nullopt when there is no
    // host delegate or it does not implement it.
    virtual std::optional<int64_t> hostLevelNumberForLevelSwitcherItem(
        const QVLGenericSelectionItem& item) const = 0;
};
