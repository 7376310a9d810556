#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "Platform/cg/Color.h"

// The view library's colour language: colours travel as hexadecimal strings and become
// colours only when something is drawn. The members of this category of the platform
// colour live in a namespace named after the category.
//
// A colour string is six hexadecimal digits (red, green, blue) or eight (alpha last),
// either case, with surrounding white space and line breaks of any kind (no-break and
// other Unicode spaces, line and paragraph separators too) ignored and an optional
// "0X" prefix in either case. No other prefix is known: a leading "#" is read as part of
// the first pair. A string of five characters or fewer, an absent string and one with
// fewer than six characters after the prefix read as opaque black. Alpha is read only
// when exactly eight characters follow the prefix; extra characters are ignored.
namespace QVLWendmoorHex {

// Red, green, blue, alpha in 0...255.
using RgbaValues = std::array<unsigned int, 4>;

RgbaValues qvl_rgbaValuesFromHexString(const std::optional<std::string>& hexString);
cg::Color colorWithQvlHexString(const std::optional<std::string>& hexString);

// Opaque colour with red, green and blue each one of 0/255 ... 254/255.
cg::Color qvl_randomColor();

// Six upper-case hexadecimal digits of red, green and blue; alpha is not written.
std::string qvl_hexFromColor(const cg::Color& color);

// The colour laid over white: each part c becomes c * alpha + (1 - alpha), alpha 1.
cg::Color colorQvlWithoutAlpha(const cg::Color& color);

// Same as QVLCGColorCopyComponents with the colour.
bool qvl_copyComponentsToRGBArray(const cg::Color& color, std::span<double, 4> components);

}  // namespace QVLWendmoorHex

// Writes red, green, blue and alpha into `components` and answers YES. Our colours are
// always RGB with alpha (a grey is RGB with three equal parts), so the platform's grey
// and unsupported-space cases do not arise.
bool QVLCGColorCopyComponents(const cg::Color& color, std::span<double, 4> components);
