// The level-switcher settings held by the core view and their getters with a fallback.
// The switcher's hooks do nothing yet: no switcher is built or filled.
#include <cmath>
#include <limits>

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

namespace {

constexpr std::int64_t kFallbackBorderRadius = 4;
constexpr std::int64_t kSystemIconPositionFallback = -1;
constexpr std::int64_t kLevelSwitcherRight = 1;

}  // namespace

void QVLIndoorMapCoreView::setLevels(std::vector<std::shared_ptr<QVLGenericSelectionItem>> levels) {
    levels_ = std::move(levels);
    didSetLevels();
}

void QVLIndoorMapCoreView::setLevelSwitcher(
    const std::shared_ptr<QVLWendmoorLevelSwitcher>& levelSwitcher) {
    levelSwitcher_ = levelSwitcher;
    didSetLevelSwitcher();
}

void QVLIndoorMapCoreView::setEnableLevelSwitcher(bool enable) {
    enableLevelSwitcher_ = enable;
    didSetEnableLevelSwitcher();
}

void QVLIndoorMapCoreView::didSetLevels() {}
void QVLIndoorMapCoreView::didSetLevelSwitcher() {}
void QVLIndoorMapCoreView::didSetEnableLevelSwitcher() {}
void QVLIndoorMapCoreView::didSetCurrentLevelNumber() {}
void QVLIndoorMapCoreView::setCurrentPositionLevelForLevelSwitcher(std::int64_t) {}
void QVLIndoorMapCoreView::updateLevelSwitcher() {}
void QVLIndoorMapCoreView::createNewLevelSwitcher() {}
void QVLIndoorMapCoreView::initialiseLevelSwitcherProperties() {}

std::int64_t QVLIndoorMapCoreView::levelSwitcherBorderRadius() const {
    return levelSwitcherBorderRadius_ < 0 ? kFallbackBorderRadius : levelSwitcherBorderRadius_;
}

std::int64_t QVLIndoorMapCoreView::levelSwitcherBorderRadiusUpperRight() const {
    return levelSwitcherBorderRadiusUpperRight_ < 0 ? levelSwitcherBorderRadius()
                                                    : levelSwitcherBorderRadiusUpperRight_;
}

std::int64_t QVLIndoorMapCoreView::levelSwitcherBorderRadiusUpperLeft() const {
    return levelSwitcherBorderRadiusUpperLeft_ < 0 ? levelSwitcherBorderRadius()
                                                   : levelSwitcherBorderRadiusUpperLeft_;
}

std::int64_t QVLIndoorMapCoreView::levelSwitcherBorderRadiusLowerRight() const {
    return levelSwitcherBorderRadiusLowerRight_ < 0 ? levelSwitcherBorderRadius()
                                                    : levelSwitcherBorderRadiusLowerRight_;
}

std::int64_t QVLIndoorMapCoreView::levelSwitcherBorderRadiusLowerLeft() const {
    return levelSwitcherBorderRadiusLowerLeft_ < 0 ? levelSwitcherBorderRadius()
                                                   : levelSwitcherBorderRadiusLowerLeft_;
}

gfx::ImagePtr QVLIndoorMapCoreView::levelSwitcherTargetIcon() const {
    return levelSwitcherTargetIcon_
               ? levelSwitcherTargetIcon_
               : QVLWendmoorAppearance::imageInWendmoorBundleWithName("targetindicator");
}

QVLIndoorMapCoreView::ColorString QVLIndoorMapCoreView::levelSwitcherOnSelectionTargetIconColor()
    const {
    return levelSwitcherOnSelectionTargetIconColor_ ? levelSwitcherOnSelectionTargetIconColor_
                                                    : levelSwitcherOnSelectionTextColor_;
}

QVLIndoorMapCoreView::ColorString QVLIndoorMapCoreView::levelSwitcherOffSelectionTargetIconColor()
    const {
    return levelSwitcherOffSelectionTargetIconColor_ ? levelSwitcherOffSelectionTargetIconColor_
                                                     : levelSwitcherOffSelectionTextColor_;
}

QVLIndoorMapCoreView::ColorString
QVLIndoorMapCoreView::levelSwitcherOnSelectionCurrentLevelIndicatorColor() const {
    return levelSwitcherOnSelectionCurrentLevelIndicatorColor_
               ? levelSwitcherOnSelectionCurrentLevelIndicatorColor_
               : levelSwitcherOnSelectionTextColor_;
}

QVLIndoorMapCoreView::ColorString
QVLIndoorMapCoreView::levelSwitcherOffSelectionCurrentLevelIndicatorColor() const {
    return levelSwitcherOffSelectionCurrentLevelIndicatorColor_
               ? levelSwitcherOffSelectionCurrentLevelIndicatorColor_
               : levelSwitcherOffSelectionTextColor_;
}

std::int64_t QVLIndoorMapCoreView::levelSwitcherTargetIconPosition() const {
    return levelSwitcherTargetIconPosition_ == kSystemIconPositionFallback
               ? systemIconPosition_
               : levelSwitcherTargetIconPosition_;
}

std::int64_t QVLIndoorMapCoreView::levelSwitcherCurrentLevelIndicatorPosition() const {
    return levelSwitcherCurrentLevelIndicatorPosition_ == kSystemIconPositionFallback
               ? systemIconPosition_
               : levelSwitcherCurrentLevelIndicatorPosition_;
}

gfx::ImagePtr QVLIndoorMapCoreView::levelSwitcherCurrentLevelIndicatorIcon() const {
    if (levelSwitcherCurrentLevelIndicatorIcon_) {
        return levelSwitcherCurrentLevelIndicatorIcon_;
    }
    return QVLWendmoorAppearance::imageInWendmoorBundleWithName(
        levelSwitcherCurrentLevelIndicatorPosition() == kLevelSwitcherRight ? "levelindicatorRight"
                                                                            : "levelindicatorLeft");
}

void QVLIndoorMapCoreView::setLevelSwitcherTitleFontAttribute(
    const std::optional<gfx::Font>& font) {
    levelSwitcherTitleFontAttribute_ =
        font ? *font : gfx::Font::systemFont(levelSwitcherTitleFontAttribute_.pointSize());
}

std::string QVLIndoorMapCoreView::levelSwitcherTitleFont() const {
    return levelSwitcherTitleFontAttribute_.fontName();
}

void QVLIndoorMapCoreView::setLevelSwitcherTitleFont(const std::string& name) {
    setLevelSwitcherTitleFontAttribute(
        gfx::Font::named(name, levelSwitcherTitleFontAttribute_.pointSize()));
}

std::int64_t QVLIndoorMapCoreView::levelSwitcherTitleFontSize() const {
    const double size = levelSwitcherTitleFontAttribute_.pointSize();
    // Truncated; a size no integer holds reads as 0.
    if (!std::isfinite(size) || std::abs(size) >= 9.0e18) {
        return 0;
    }
    return static_cast<std::int64_t>(size);
}

void QVLIndoorMapCoreView::setLevelSwitcherTitleFontSize(std::int64_t size) {
    levelSwitcherTitleFontAttribute_ =
        levelSwitcherTitleFontAttribute_.withSize(static_cast<double>(size));
}
