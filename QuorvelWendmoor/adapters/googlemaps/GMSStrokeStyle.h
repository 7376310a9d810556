#pragma once

#include <memory>
#include <optional>

#include "Platform/cg/Color.h"

// How a stretch of a Google Maps polyline is drawn: one colour, or a shade from a start
// colour at the beginning of the stretch to an end colour at its end. A value.
class GMSStrokeStyle {
  public:
    static std::shared_ptr<const GMSStrokeStyle> solidColor(cg::Color color) {
        return std::make_shared<const GMSStrokeStyle>(color, std::nullopt);
    }
    static std::shared_ptr<const GMSStrokeStyle> gradientFromColor(cg::Color fromColor,
                                                                   cg::Color toColor) {
        return std::make_shared<const GMSStrokeStyle>(fromColor, toColor);
    }

    GMSStrokeStyle(cg::Color fromColor, std::optional<cg::Color> toColor)
        : fromColor_(fromColor), toColor_(toColor) {}

    cg::Color fromColor() const { return fromColor_; }
    // The end colour; the start colour for a solid style.
    cg::Color toColor() const { return toColor_.value_or(fromColor_); }
    bool isGradient() const { return toColor_.has_value(); }

  private:
    cg::Color fromColor_;
    std::optional<cg::Color> toColor_;
};

using GMSStrokeStylePtr = std::shared_ptr<const GMSStrokeStyle>;
