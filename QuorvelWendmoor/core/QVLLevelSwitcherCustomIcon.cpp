/*
 * Builds the immutable custom-icon value. The static initialiser passes its arguments unchanged to
 * the constructor and wraps the result in a shared pointer, so the system-icon position becomes
 * position_ and priotisesSystemIcon becomes isSystemIconPrioritised_.
 */
#include "QuorvelWendmoor/core/QVLLevelSwitcherCustomIcon.h"

std::shared_ptr<QVLLevelSwitcherCustomIcon> QVLLevelSwitcherCustomIcon::initWithLevelNumber(
    int64_t levelNumber, gfx::ImagePtr icon, int64_t systemIconPosition, bool priotisesSystemIcon,
    std::optional<std::string> onSelectionColor, std::optional<std::string> offSelectionColor) {
    return std::make_shared<QVLLevelSwitcherCustomIcon>(
        levelNumber, std::move(icon), systemIconPosition, priotisesSystemIcon,
        std::move(onSelectionColor), std::move(offSelectionColor));
}

// Moves the image and both optional colours into the fields, and an absent colour stays nullopt.
// No value is checked, so a position other than 0 or 1 is stored as given.
QVLLevelSwitcherCustomIcon::QVLLevelSwitcherCustomIcon(int64_t levelNumber, gfx::ImagePtr icon,
                                                       int64_t position,
                                                       bool isSystemIconPrioritised,
                                                       std::optional<std::string> onSelectionColor,
                                                       std::optional<std::string> offSelectionColor)
    : levelNumber_(levelNumber),
      icon_(std::move(icon)),
      position_(position),
      isSystemIconPrioritised_(isSystemIconPrioritised),
      onSelectionColor_(std::move(onSelectionColor)),
      offSelectionColor_(std::move(offSelectionColor)) {}
