/*
 * Implements the look's getters and setters that do more than return or store a field. Font
 * setters keep or fall back from the current font. Mark icons default to bundle images, mark
 * colours default to the text colours of the same state, and mark positions fall back to
 * systemIconPosition_ when set to -1.
 */
#include "QuorvelWendmoor/core/QVLLevelSwitcherLook.h"

#include <cmath>

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

QVLLevelSwitcherLook::QVLLevelSwitcherLook()
    : onColor_(kQVLWendmoorAppearanceGeneralColor),
      offTextColor_(kQVLWendmoorAppearanceGeneralColor) {}

void QVLLevelSwitcherLook::setLevelSwitcherTitleFontAttribute(
    const std::optional<gfx::Font>& font) {
    titleFont_ = font ? *font : gfx::Font::systemFont(titleFont_.pointSize());
}

void QVLLevelSwitcherLook::setLevelSwitcherTitleFont(const std::string& name) {
    double size = titleFont_.pointSize();
    // The size is read before titleFont_ is replaced, so the new face keeps the old point size
    // even when the lookup fails.
    titleFont_ = gfx::Font::named(name, size).value_or(gfx::Font::systemFont(size));
}

int64_t QVLLevelSwitcherLook::levelSwitcherTitleFontSize() const {
    // Font sizes are limited to 0...4096 points, so the truncation always fits.
    return static_cast<int64_t>(std::trunc(titleFont_.pointSize()));
}

void QVLLevelSwitcherLook::setLevelSwitcherTitleFontSize(int64_t size) {
    // Only the size changes and the face stays; the size is not range-checked here.
    titleFont_ = titleFont_.withSize(static_cast<double>(size));
}

gfx::ImagePtr QVLLevelSwitcherLook::levelSwitcherTargetIcon() const {
    return targetIcon_ ? targetIcon_
                       : QVLWendmoorAppearance::imageInWendmoorBundleWithName("targetindicator");
}

std::optional<std::string> QVLLevelSwitcherLook::levelSwitcherOnSelectionTargetIconColor() const {
    // An unset target colour follows the text colour of the same state. With the defaults, the
    // selected colour is "ffffff" and the other is the general colour set by the constructor.
    return onTargetColor_ ? onTargetColor_ : onTextColor_;
}

std::optional<std::string> QVLLevelSwitcherLook::levelSwitcherOffSelectionTargetIconColor() const {
    return offTargetColor_ ? offTargetColor_ : offTextColor_;
}

int64_t QVLLevelSwitcherLook::levelSwitcherTargetIconPosition() const {
    // Only -1 falls back. For example, with systemIconPosition_ 1 and targetPosition_ -1 this
    // returns 1, while any other stored value is returned as is.
    return targetPosition_ == -1 ? systemIconPosition_ : targetPosition_;
}

gfx::ImagePtr QVLLevelSwitcherLook::levelSwitcherCurrentLevelIndicatorIcon() const {
    if (indicatorIcon_) {
        return indicatorIcon_;
    }
    // The default image follows the resolved position, so with indicatorPosition_ -1 and
    // systemIconPosition_ 1 the right image is used; any position other than 1 gives the left one.
    return QVLWendmoorAppearance::imageInWendmoorBundleWithName(
        levelSwitcherCurrentLevelIndicatorPosition() == 1 ? "levelindicatorRight"
                                                          : "levelindicatorLeft");
}

std::optional<std::string>
QVLLevelSwitcherLook::levelSwitcherOnSelectionCurrentLevelIndicatorColor() const {
    return onIndicatorColor_ ? onIndicatorColor_ : onTextColor_;
}

std::optional<std::string>
QVLLevelSwitcherLook::levelSwitcherOffSelectionCurrentLevelIndicatorColor() const {
    return offIndicatorColor_ ? offIndicatorColor_ : offTextColor_;
}

int64_t QVLLevelSwitcherLook::levelSwitcherCurrentLevelIndicatorPosition() const {
    return indicatorPosition_ == -1 ? systemIconPosition_ : indicatorPosition_;
}

std::optional<int64_t> QVLLevelSwitcherLook::hostLevelNumberForLevelSwitcherItem(
    const QVLGenericSelectionItem& item) const {
    // With no host function set, every item gets nullopt.
    return hostAnswer_ ? hostAnswer_(item) : std::nullopt;
}
