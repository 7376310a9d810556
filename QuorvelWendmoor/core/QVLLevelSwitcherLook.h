#pragma once

#include <functional>
#include <optional>
#include <string>

#include "QuorvelWendmoor/core/QVLLevelSwitcherLookSource.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"

// The look of the built-in level switcher as the map view keeps it: stored values with
// their defaults and the fallbacks their getters apply. The map view holds one and
// forwards its level-switcher properties to it; hosts and tests hand it to the switcher
// directly.
class QVLLevelSwitcherLook : public QVLLevelSwitcherLookSource {
  public:
    static constexpr int64_t kLevelSwitcherMarginDefaultValue = kQVLLevelSwitcherMarginDefaultValue;

    // Colours that follow the general colour take its value at this moment.
    QVLLevelSwitcherLook();

    // --- Frame (read when the switcher is built)
    int64_t levelSwitcherWidth() const { return width_; }
    void setLevelSwitcherWidth(int64_t v) { width_ = v; }
    int64_t levelSwitcherSegmentHeight() const { return segmentHeight_; }
    void setLevelSwitcherSegmentHeight(int64_t v) { segmentHeight_ = v; }
    std::optional<std::string> levelSwitcherBorderColor() const { return borderColor_; }
    void setLevelSwitcherBorderColor(std::optional<std::string> v) { borderColor_ = std::move(v); }
    int64_t levelSwitcherBorderWidth() const { return borderWidth_; }
    void setLevelSwitcherBorderWidth(int64_t v) { borderWidth_ = v; }
    // A negative radius reads as 4.
    int64_t levelSwitcherBorderRadius() const { return borderRadius_ < 0 ? 4 : borderRadius_; }
    void setLevelSwitcherBorderRadius(int64_t v) { borderRadius_ = v; }
    // A negative corner radius reads as levelSwitcherBorderRadius.
    int64_t levelSwitcherBorderRadiusUpperRight() const { return corner(upperRight_); }
    void setLevelSwitcherBorderRadiusUpperRight(int64_t v) { upperRight_ = v; }
    int64_t levelSwitcherBorderRadiusUpperLeft() const { return corner(upperLeft_); }
    void setLevelSwitcherBorderRadiusUpperLeft(int64_t v) { upperLeft_ = v; }
    int64_t levelSwitcherBorderRadiusLowerRight() const { return corner(lowerRight_); }
    void setLevelSwitcherBorderRadiusLowerRight(int64_t v) { lowerRight_ = v; }
    int64_t levelSwitcherBorderRadiusLowerLeft() const { return corner(lowerLeft_); }
    void setLevelSwitcherBorderRadiusLowerLeft(int64_t v) { lowerLeft_ = v; }
    int64_t levelSwitcherRightMargin() const { return rightMargin_; }
    void setLevelSwitcherRightMargin(int64_t v) { rightMargin_ = v; }
    int64_t levelSwitcherTopMargin() const { return topMargin_; }
    void setLevelSwitcherTopMargin(int64_t v) { topMargin_ = v; }
    int64_t levelSwitcherMarginDefaultValue() const { return kLevelSwitcherMarginDefaultValue; }

    // --- Rows (copied into a new switcher)
    gfx::Font levelSwitcherTitleFontAttribute() const override { return titleFont_; }
    // No font: the system font at the current size.
    void setLevelSwitcherTitleFontAttribute(const std::optional<gfx::Font>& font);
    std::string levelSwitcherTitleFont() const { return titleFont_.fontName(); }
    // The named font at the current size; a name no installed font has gives the system
    // font at that size.
    void setLevelSwitcherTitleFont(const std::string& name);
    int64_t levelSwitcherTitleFontSize() const;
    // The current font at that size.
    void setLevelSwitcherTitleFontSize(int64_t size);
    std::optional<std::string> levelSwitcherOnSelectionColor() const override { return onColor_; }
    void setLevelSwitcherOnSelectionColor(std::optional<std::string> v) { onColor_ = std::move(v); }
    std::optional<std::string> levelSwitcherOffSelectionColor() const override { return offColor_; }
    void setLevelSwitcherOffSelectionColor(std::optional<std::string> v) {
        offColor_ = std::move(v);
    }
    std::optional<std::string> levelSwitcherOnSelectionTextColor() const override {
        return onTextColor_;
    }
    void setLevelSwitcherOnSelectionTextColor(std::optional<std::string> v) {
        onTextColor_ = std::move(v);
    }
    std::optional<std::string> levelSwitcherOffSelectionTextColor() const override {
        return offTextColor_;
    }
    void setLevelSwitcherOffSelectionTextColor(std::optional<std::string> v) {
        offTextColor_ = std::move(v);
    }
    std::optional<std::string> levelSwitcherSegmentSeparationColor() const override {
        return separationColor_;
    }
    void setLevelSwitcherSegmentSeparationColor(std::optional<std::string> v) {
        separationColor_ = std::move(v);
    }

    // --- Marks (read at every redraw)
    // The default side of the marks, the fallback of the two positions below.
    int64_t systemIconPosition() const { return systemIconPosition_; }
    void setSystemIconPosition(int64_t v) { systemIconPosition_ = v; }
    // No icon reads as the bundle image "targetindicator".
    gfx::ImagePtr levelSwitcherTargetIcon() const override;
    void setLevelSwitcherTargetIcon(gfx::ImagePtr icon) { targetIcon_ = std::move(icon); }
    // No colour reads as the on- (off-) selection text colour.
    std::optional<std::string> levelSwitcherOnSelectionTargetIconColor() const override;
    void setLevelSwitcherOnSelectionTargetIconColor(std::optional<std::string> v) {
        onTargetColor_ = std::move(v);
    }
    std::optional<std::string> levelSwitcherOffSelectionTargetIconColor() const override;
    void setLevelSwitcherOffSelectionTargetIconColor(std::optional<std::string> v) {
        offTargetColor_ = std::move(v);
    }
    // -1 reads as systemIconPosition.
    int64_t levelSwitcherTargetIconPosition() const override;
    void setLevelSwitcherTargetIconPosition(int64_t v) { targetPosition_ = v; }
    // No icon reads as the bundle image "levelindicatorRight" when the indicator's
    // position reads 1, else "levelindicatorLeft".
    gfx::ImagePtr levelSwitcherCurrentLevelIndicatorIcon() const override;
    void setLevelSwitcherCurrentLevelIndicatorIcon(gfx::ImagePtr icon) {
        indicatorIcon_ = std::move(icon);
    }
    std::optional<std::string> levelSwitcherOnSelectionCurrentLevelIndicatorColor() const override;
    void setLevelSwitcherOnSelectionCurrentLevelIndicatorColor(std::optional<std::string> v) {
        onIndicatorColor_ = std::move(v);
    }
    std::optional<std::string> levelSwitcherOffSelectionCurrentLevelIndicatorColor() const override;
    void setLevelSwitcherOffSelectionCurrentLevelIndicatorColor(std::optional<std::string> v) {
        offIndicatorColor_ = std::move(v);
    }
    int64_t levelSwitcherCurrentLevelIndicatorPosition() const override;
    void setLevelSwitcherCurrentLevelIndicatorPosition(int64_t v) { indicatorPosition_ = v; }
    int64_t levelSwitcherLeftIconAlignment() const override { return leftAlignment_; }
    void setLevelSwitcherLeftIconAlignment(int64_t v) { leftAlignment_ = v; }
    int64_t levelSwitcherRightIconAlignment() const override { return rightAlignment_; }
    void setLevelSwitcherRightIconAlignment(int64_t v) { rightAlignment_ = v; }

    // --- The host's level of a row
    using HostLevelAnswer =
        std::function<std::optional<int64_t>(const QVLGenericSelectionItem& item)>;
    void setHostLevelAnswer(HostLevelAnswer answer) { hostAnswer_ = std::move(answer); }
    std::optional<int64_t> hostLevelNumberForLevelSwitcherItem(
        const QVLGenericSelectionItem& item) const override;

  private:
    int64_t corner(int64_t radius) const {
        return radius < 0 ? levelSwitcherBorderRadius() : radius;
    }

    int64_t width_ = 45;
    int64_t segmentHeight_ = 45;
    std::optional<std::string> borderColor_ = "999999";
    int64_t borderWidth_ = 1;
    int64_t borderRadius_ = 4;
    int64_t upperRight_ = -1;
    int64_t upperLeft_ = -1;
    int64_t lowerRight_ = -1;
    int64_t lowerLeft_ = -1;
    int64_t rightMargin_ = 5;
    int64_t topMargin_ = kLevelSwitcherMarginDefaultValue;

    gfx::Font titleFont_ = gfx::Font::systemFont(13);
    std::optional<std::string> onColor_;
    std::optional<std::string> offColor_ = "ffffff";
    std::optional<std::string> onTextColor_ = "ffffff";
    std::optional<std::string> offTextColor_;
    std::optional<std::string> separationColor_ = "none";

    int64_t systemIconPosition_ = 0;
    gfx::ImagePtr targetIcon_;
    std::optional<std::string> onTargetColor_;
    std::optional<std::string> offTargetColor_;
    int64_t targetPosition_ = -1;
    gfx::ImagePtr indicatorIcon_;
    std::optional<std::string> onIndicatorColor_;
    std::optional<std::string> offIndicatorColor_;
    int64_t indicatorPosition_ = -1;
    int64_t leftAlignment_ = 0;
    int64_t rightAlignment_ = 0;

    HostLevelAnswer hostAnswer_;
};
