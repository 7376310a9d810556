#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/gfx/Image.h"

// An icon the host shows in the row of one level of the built-in level switcher, on
// the left (0) or right (1) side. When the system icon is prioritised, a position or
// target mark on the same side wins over it. The colours are colour strings for the
// selected and the other rows; without them the icon is drawn black. Immutable.
class QVLLevelSwitcherCustomIcon {
  public:
    // The designed initialiser names keep their spelling ("priotises").
    static std::shared_ptr<QVLLevelSwitcherCustomIcon> initWithLevelNumber(
        int64_t levelNumber, gfx::ImagePtr icon, int64_t systemIconPosition,
        bool priotisesSystemIcon, std::optional<std::string> onSelectionColor = std::nullopt,
        std::optional<std::string> offSelectionColor = std::nullopt);

    QVLLevelSwitcherCustomIcon(int64_t levelNumber, gfx::ImagePtr icon, int64_t position,
                               bool isSystemIconPrioritised,
                               std::optional<std::string> onSelectionColor,
                               std::optional<std::string> offSelectionColor);

    int64_t levelNumber() const { return levelNumber_; }
    const gfx::ImagePtr& icon() const { return icon_; }
    int64_t position() const { return position_; }
    bool isSystemIconPrioritised() const { return isSystemIconPrioritised_; }
    const std::optional<std::string>& onSelectionColor() const { return onSelectionColor_; }
    const std::optional<std::string>& offSelectionColor() const { return offSelectionColor_; }

  private:
    int64_t levelNumber_;
    gfx::ImagePtr icon_;
    int64_t position_;
    bool isSystemIconPrioritised_;
    std::optional<std::string> onSelectionColor_;
    std::optional<std::string> offSelectionColor_;
};

using QVLLevelSwitcherCustomIconPtr = std::shared_ptr<QVLLevelSwitcherCustomIcon>;
