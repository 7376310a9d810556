// The public view's level-switcher category: the built-in switcher's look forwarded to the
// internal view, and the host's custom icons. Once the internal view is gone the setters
// do nothing and the getters answer none or 0.
#include <algorithm>

#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"
#include "QuorvelWendmoor/core/QVLLevelSwitcherCustomIcon.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

// Rebuilds by setting the enable flag to its own current value through the internal view. The
// setters for width, segment height, the selection and text colours, border colour, separation
// colour, title font, font size, system icon position and the combined margin call it after
// forwarding. Without an internal view the getter answers false and the setter is skipped, so
// nothing happens.
void QVLWendmoor::rebuildLevelSwitcher() {
    setEnableLevelSwitcher(enableLevelSwitcher());
}

std::int64_t QVLWendmoor::levelSwitcherWidth() const {
    const auto v = mapView();
    // Answers 0 without an internal view; the other integer getters of the switcher share this
    // fallback.
    return v ? v->levelSwitcherWidth() : 0;
}

void QVLWendmoor::setLevelSwitcherWidth(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherWidth(v);
    }
    // The rebuild runs after the new width is forwarded, so it works from the updated value; it is
    // called even with no internal view, where it does nothing.
    rebuildLevelSwitcher();
}

std::int64_t QVLWendmoor::levelSwitcherSegmentHeight() const {
    const auto v = mapView();
    return v ? v->levelSwitcherSegmentHeight() : 0;
}

void QVLWendmoor::setLevelSwitcherSegmentHeight(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherSegmentHeight(v);
    }
    rebuildLevelSwitcher();
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOnSelectionColor() const {
    const auto v = mapView();
    // ColorString getters fall back to none, so none stands both for a missing internal view and
    // for none answered by the internal view.
    return v ? v->levelSwitcherOnSelectionColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOnSelectionColor(ColorString v) {
    if (const auto view = mapView()) {
        // The colour is moved into the internal view before the rebuild below; the other colour
        // setters that rebuild keep the same order.
        view->setLevelSwitcherOnSelectionColor(std::move(v));
    }
    rebuildLevelSwitcher();
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOffSelectionColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherOffSelectionColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOffSelectionColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherOffSelectionColor(std::move(v));
    }
    rebuildLevelSwitcher();
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOnSelectionTextColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherOnSelectionTextColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOnSelectionTextColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherOnSelectionTextColor(std::move(v));
    }
    rebuildLevelSwitcher();
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOffSelectionTextColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherOffSelectionTextColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOffSelectionTextColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherOffSelectionTextColor(std::move(v));
    }
    rebuildLevelSwitcher();
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherBorderColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherBorderColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherBorderColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherBorderColor(std::move(v));
    }
    rebuildLevelSwitcher();
}

std::int64_t QVLWendmoor::levelSwitcherBorderWidth() const {
    const auto v = mapView();
    return v ? v->levelSwitcherBorderWidth() : 0;
}

void QVLWendmoor::setLevelSwitcherBorderWidth(std::int64_t v) {
    if (const auto view = mapView()) {
        // Unlike the border colour setter, this one does not call rebuildLevelSwitcher, so the
        // value is only forwarded; the four corner radius setters below behave the same.
        view->setLevelSwitcherBorderWidth(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherBorderRadius() const {
    const auto v = mapView();
    return v ? v->levelSwitcherBorderRadius() : 0;
}

void QVLWendmoor::setLevelSwitcherBorderRadius(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherBorderRadius(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherBorderRadiusUpperRight() const {
    const auto v = mapView();
    // Each corner has its own value next to the overall radius; this layer keeps them separate and
    // combines nothing.
    return v ? v->levelSwitcherBorderRadiusUpperRight() : 0;
}

void QVLWendmoor::setLevelSwitcherBorderRadiusUpperRight(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherBorderRadiusUpperRight(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherBorderRadiusUpperLeft() const {
    const auto v = mapView();
    return v ? v->levelSwitcherBorderRadiusUpperLeft() : 0;
}

void QVLWendmoor::setLevelSwitcherBorderRadiusUpperLeft(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherBorderRadiusUpperLeft(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherBorderRadiusLowerRight() const {
    const auto v = mapView();
    return v ? v->levelSwitcherBorderRadiusLowerRight() : 0;
}

void QVLWendmoor::setLevelSwitcherBorderRadiusLowerRight(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherBorderRadiusLowerRight(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherBorderRadiusLowerLeft() const {
    const auto v = mapView();
    return v ? v->levelSwitcherBorderRadiusLowerLeft() : 0;
}

void QVLWendmoor::setLevelSwitcherBorderRadiusLowerLeft(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherBorderRadiusLowerLeft(v);
    }
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherSegmentSeparationColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherSegmentSeparationColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherSegmentSeparationColor(ColorString v) {
    if (const auto view = mapView()) {
        // Rebuilds like the selection colours do, unlike the border width and radius setters above
        // it.
        view->setLevelSwitcherSegmentSeparationColor(std::move(v));
    }
    rebuildLevelSwitcher();
}

std::string QVLWendmoor::levelSwitcherTitleFont() const {
    const auto v = mapView();
    // Falls back to an empty font name, not to none.
    return v ? v->levelSwitcherTitleFont() : std::string();
}

void QVLWendmoor::setLevelSwitcherTitleFont(const std::string& v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherTitleFont(v);
    }
    rebuildLevelSwitcher();
}

std::int64_t QVLWendmoor::levelSwitcherTitleFontSize() const {
    const auto v = mapView();
    return v ? v->levelSwitcherTitleFontSize() : 0;
}

void QVLWendmoor::setLevelSwitcherTitleFontSize(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherTitleFontSize(v);
    }
    // The font size also triggers a rebuild, while setLevelSwitcherTitleFontAttribute further down
    // does not.
    rebuildLevelSwitcher();
}

std::int64_t QVLWendmoor::levelSwitcherRightMargin() const {
    const auto v = mapView();
    return v ? v->levelSwitcherRightMargin() : 0;
}

void QVLWendmoor::setLevelSwitcherRightMargin(std::int64_t v) {
    if (const auto view = mapView()) {
        // Neither margin setter rebuilds; setLevelSwitcherMargin further down adds the rebuild for
        // the right margin.
        view->setLevelSwitcherRightMargin(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherTopMargin() const {
    const auto v = mapView();
    return v ? v->levelSwitcherTopMargin() : 0;
}

void QVLWendmoor::setLevelSwitcherTopMargin(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherTopMargin(v);
    }
}

gfx::ImagePtr QVLWendmoor::levelSwitcherTargetIcon() const {
    const auto v = mapView();
    // Answers null without an internal view; the indicator icon getter below has the same
    // fallback.
    return v ? v->levelSwitcherTargetIcon() : nullptr;
}

void QVLWendmoor::setLevelSwitcherTargetIcon(gfx::ImagePtr v) {
    if (const auto view = mapView()) {
        // From here up to the font attribute setter, the icon, icon colour, position and alignment
        // setters all forward without rebuilding.
        view->setLevelSwitcherTargetIcon(std::move(v));
    }
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOnSelectionTargetIconColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherOnSelectionTargetIconColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOnSelectionTargetIconColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherOnSelectionTargetIconColor(std::move(v));
    }
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOffSelectionTargetIconColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherOffSelectionTargetIconColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOffSelectionTargetIconColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherOffSelectionTargetIconColor(std::move(v));
    }
}

std::int64_t QVLWendmoor::levelSwitcherTargetIconPosition() const {
    const auto v = mapView();
    return v ? v->levelSwitcherTargetIconPosition() : 0;
}

void QVLWendmoor::setLevelSwitcherTargetIconPosition(std::int64_t v) {
    if (const auto view = mapView()) {
        // Positions and alignments are plain integers forwarded unchanged; this layer does not
        // check their range.
        view->setLevelSwitcherTargetIconPosition(v);
    }
}

gfx::ImagePtr QVLWendmoor::levelSwitcherCurrentLevelIndicatorIcon() const {
    const auto v = mapView();
    return v ? v->levelSwitcherCurrentLevelIndicatorIcon() : nullptr;
}

void QVLWendmoor::setLevelSwitcherCurrentLevelIndicatorIcon(gfx::ImagePtr v) {
    if (const auto view = mapView()) {
        // The indicator icon is moved into the internal view; a null image is forwarded like any
        // other.
        view->setLevelSwitcherCurrentLevelIndicatorIcon(std::move(v));
    }
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOnSelectionCurrentLevelIndicatorColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherOnSelectionCurrentLevelIndicatorColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOnSelectionCurrentLevelIndicatorColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherOnSelectionCurrentLevelIndicatorColor(std::move(v));
    }
}

QVLWendmoor::ColorString QVLWendmoor::levelSwitcherOffSelectionCurrentLevelIndicatorColor() const {
    const auto v = mapView();
    return v ? v->levelSwitcherOffSelectionCurrentLevelIndicatorColor() : std::nullopt;
}

void QVLWendmoor::setLevelSwitcherOffSelectionCurrentLevelIndicatorColor(ColorString v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherOffSelectionCurrentLevelIndicatorColor(std::move(v));
    }
}

std::int64_t QVLWendmoor::levelSwitcherCurrentLevelIndicatorPosition() const {
    const auto v = mapView();
    return v ? v->levelSwitcherCurrentLevelIndicatorPosition() : 0;
}

void QVLWendmoor::setLevelSwitcherCurrentLevelIndicatorPosition(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherCurrentLevelIndicatorPosition(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherLeftIconAlignment() const {
    const auto v = mapView();
    return v ? v->levelSwitcherLeftIconAlignment() : 0;
}

void QVLWendmoor::setLevelSwitcherLeftIconAlignment(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherLeftIconAlignment(v);
    }
}

std::int64_t QVLWendmoor::levelSwitcherRightIconAlignment() const {
    const auto v = mapView();
    return v ? v->levelSwitcherRightIconAlignment() : 0;
}

void QVLWendmoor::setLevelSwitcherRightIconAlignment(std::int64_t v) {
    if (const auto view = mapView()) {
        view->setLevelSwitcherRightIconAlignment(v);
    }
}

gfx::Font QVLWendmoor::levelSwitcherTitleFontAttribute() const {
    const auto v = mapView();
    // This is the only getter here with a non-empty fallback: without an internal view it answers
    // the system font at size 13 rather than none.
    return v ? v->levelSwitcherTitleFontAttribute() : gfx::Font::systemFont(13.0);
}

void QVLWendmoor::setLevelSwitcherTitleFontAttribute(const std::optional<gfx::Font>& font) {
    if (const auto view = mapView()) {
        // The setter takes an optional font and passes it on as is, while the getter always yields
        // a font.
        view->setLevelSwitcherTitleFontAttribute(font);
    }
}

void QVLWendmoor::setLevelSwitcherMargin(std::int64_t margin) {
    // Sets only the right margin, leaving the top margin as it was, and then rebuilds, which
    // setLevelSwitcherRightMargin alone does not do.
    setLevelSwitcherRightMargin(margin);
    rebuildLevelSwitcher();
}

std::int64_t QVLWendmoor::systemIconPosition() const {
    const auto v = mapView();
    return v ? v->systemIconPosition() : 0;
}

void QVLWendmoor::setSystemIconPosition(std::int64_t position) {
    // Kept where the marks read their fallback side, so the setting survives rebuilds
    // (the switcher's own copy would be lost with the next one).
    if (const auto view = mapView()) {
        // Only -1 is mapped, and it is stored as 0: for example, -1 becomes 0 and 2 stays 2, while
        // other negative values pass unchanged.
        view->setSystemIconPosition(position == -1 ? 0 : position);
    }
    rebuildLevelSwitcher();
}

void QVLWendmoor::setIcon(gfx::ImagePtr icon, std::int64_t levelNumber, std::int64_t position,
                          bool prioritisingSystemIcon, ColorString onSelectionColor,
                          ColorString offSelectionColor) {
    const auto view = mapView();
    const auto switcher = view ? view->internalLevelSwitcher() : nullptr;
    // Custom icons go straight to the internal level switcher, not through the internal view's
    // setters; with no internal view or no internal switcher the icon is dropped without notice.
    if (!switcher) {
        return;
    }
    // One QVLLevelSwitcherCustomIcon carries the level number, image, position, priority flag and
    // both selection colours, with the image and colours moved in.
    switcher->setIcon(QVLLevelSwitcherCustomIcon::initWithLevelNumber(
        levelNumber, std::move(icon), position, prioritisingSystemIcon, std::move(onSelectionColor),
        std::move(offSelectionColor)));
}

void QVLWendmoor::setIcon(gfx::ImagePtr icon, std::int64_t levelNumber, std::int64_t position,
                          bool prioritisingSystemIcon) {
    // This is the same as the full overload, with no colour for either selection state.
    setIcon(std::move(icon), levelNumber, position, prioritisingSystemIcon, std::nullopt,
            std::nullopt);
}

void QVLWendmoor::removeIconWithLevelNumber(std::int64_t levelNumber, std::int64_t position) {
    const auto view = mapView();
    if (const auto switcher = view ? view->internalLevelSwitcher() : nullptr) {
        // Passes the same level number and position pair that setIcon took; nothing happens
        // without an internal switcher.
        switcher->removeIconWithLevelNumber(levelNumber, position);
    }
}
