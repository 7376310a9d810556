/*
 * Chooses a polyline stroke: gradient {red, blue, green} shades red to blue; {red} or none draws
 * the stroke colour, or clear.
 */
#include "QuorvelWendmoor/adapters/QVLPolylineStrokeStyle.h"

QVLPolylineStrokeStyle QVLPolylineStrokeStyle::styleForPolyline(
    const std::optional<cg::Color>& strokeColor, const std::vector<cg::Color>& strokeGradient) {
    if (strokeGradient.size() >= 2) {
        return {strokeGradient[0], strokeGradient[1]};
    }
    return {strokeColor.value_or(cg::Color::clear()), std::nullopt};
}
