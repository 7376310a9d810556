#pragma once

#include <optional>
#include <vector>

#include "Platform/cg/Color.h"

// The stroke a polyline is drawn with, as a backend that can shade lines needs it: one
// colour, or a shade from a start colour to an end colour.
struct QVLPolylineStrokeStyle {
    cg::Color startColor;
    // None for a solid line.
    std::optional<cg::Color> endColor;

    bool isGradient() const { return endColor.has_value(); }

    // A shade from the gradient's first colour to its second when it holds two or more
    // (later colours are not used); otherwise a solid line in the stroke colour (clear when
    // there is none). A gradient of one colour is drawn solid: shading it would read a
    // second colour that is not there.
    static QVLPolylineStrokeStyle styleForPolyline(const std::optional<cg::Color>& strokeColor,
                                                   const std::vector<cg::Color>& strokeGradient);
};
