#pragma once

#include <algorithm>
#include <cmath>

namespace cg {

// An sRGB colour with straight (not premultiplied) alpha; components in [0, 1].
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color rgba(double r, double g, double b, double a = 1.0) {
        return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
    }
    static Color grey(double white, double a = 1.0) { return rgba(white, white, white, a); }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double a) const { return {red, green, blue, clamp01(a)}; }

    friend bool operator==(const Color&, const Color&) = default;

    // NaN becomes 0 so a colour never carries a non-number into drawing.
    static double clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
};

}  // namespace cg
