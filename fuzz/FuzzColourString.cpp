// Colour strings of the appearance ("#RRGGBB", "#RRGGBBAA" and whatever a host sends).
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"

using namespace QVLWendmoorHex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qv_fuzz::textOf(data, size));
    const cg::Color colour = colorWithQvlHexString(text);
    const std::string hex = qvl_hexFromColor(colour);
    // Whatever was read, the colour has components a renderer can use and its hex text
    // reads back.
    (void)colorWithQvlHexString(hex);
    (void)qvl_rgbaValuesFromHexString(text);
    double components[4];
    if (qvl_copyComponentsToRGBArray(colour, components)) {
        for (double component : components) {
            if (!std::isfinite(component)) {
                std::abort();
            }
        }
    }
    return 0;
}
