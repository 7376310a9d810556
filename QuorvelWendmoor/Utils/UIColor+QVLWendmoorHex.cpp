#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"

#include <cctype>
#include <cmath>
#include <random>
#include <string_view>

#include "QuorvelWendmoor/Utils/QVLUnicodeText.h"

namespace {

constexpr QVLWendmoorHex::RgbaValues kOpaqueBlack{0, 0, 0, 255};
// Stands for any character that is not ASCII, so lengths count characters, not bytes.
constexpr char kNonAscii = '\x01';
// Stands for any white space or line break, ASCII or not.
constexpr char kBlank = ' ';

// One byte per character: ASCII upper-cased, white space and line breaks of any kind
// (a no-break space, a line separator) a plain space, anything else a placeholder that
// is no hexadecimal digit.
std::string charactersOf(std::string_view text) {
    std::string characters;
    characters.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const QVLUnicodeText::Character character = QVLUnicodeText::characterAt(text, offset);
        offset += character.length;
        if (QVLUnicodeText::isWhitespaceOrNewline(character.code)) {
            characters.push_back(kBlank);
        } else if (character.code < 0x80) {
            characters.push_back(static_cast<char>(std::toupper(static_cast<int>(character.code))));
        } else {
            characters.push_back(kNonAscii);
        }
    }
    return characters;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == kBlank) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == kBlank) {
        text.remove_suffix(1);
    }
    return text;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A pair is read as far as it holds hexadecimal digits from its start: "F8" is 248,
// "F#" is 15 and "#F" is 0.
unsigned int pairValue(std::string_view pair) {
    unsigned int value = 0;
    for (char c : pair) {
        int digit = hexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned int>(digit);
    }
    return value;
}

// 0...1 to 0...255 in single precision, halves away from zero; NaN as 0.
long componentByte(double component) {
    return std::lround(static_cast<float>(cg::Color::clamp01(component) * 255.0));
}

}  // namespace

namespace QVLWendmoorHex {

RgbaValues qvl_rgbaValuesFromHexString(const std::optional<std::string>& hexString) {
    std::string characters = charactersOf(hexString.value_or(std::string{}));
    std::string_view digits = trimmed(characters);
    if (digits.size() <= 5) {
        return kOpaqueBlack;
    }
    if (digits.starts_with("0X")) {
        digits.remove_prefix(2);
    }
    if (digits.size() < 6) {
        return kOpaqueBlack;
    }
    unsigned int alpha = digits.size() == 8 ? pairValue(digits.substr(6, 2)) : 255;
    return {pairValue(digits.substr(0, 2)), pairValue(digits.substr(2, 2)),
            pairValue(digits.substr(4, 2)), alpha};
}

cg::Color colorWithQvlHexString(const std::optional<std::string>& hexString) {
    RgbaValues v = qvl_rgbaValuesFromHexString(hexString);
    auto part = [](unsigned int value) { return static_cast<float>(value) / 255.0f; };
    return cg::Color::rgba(part(v[0]), part(v[1]), part(v[2]), part(v[3]));
}

cg::Color qvl_randomColor() {
    thread_local std::mt19937 generator{std::random_device{}()};
    auto part = [] { return static_cast<double>(generator() % 255) / 255.0; };
    double red = part();
    double green = part();
    double blue = part();
    return cg::Color::rgba(red, green, blue, 1.0);
}

std::string qvl_hexFromColor(const cg::Color& color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (double component : {color.red, color.green, color.blue}) {
        long byte = componentByte(component);
        hex.push_back(kDigits[byte / 16]);
        hex.push_back(kDigits[byte % 16]);
    }
    return hex;
}

cg::Color colorQvlWithoutAlpha(const cg::Color& color) {
    double a = color.alpha;
    auto overWhite = [a](double c) { return c * a + (1.0 - a); };
    return cg::Color::rgba(overWhite(color.red), overWhite(color.green), overWhite(color.blue),
                           1.0);
}

bool qvl_copyComponentsToRGBArray(const cg::Color& color, std::span<double, 4> components) {
    return QVLCGColorCopyComponents(color, components);
}

}  // namespace QVLWendmoorHex

bool QVLCGColorCopyComponents(const cg::Color& color, std::span<double, 4> components) {
    components[0] = color.red;
    components[1] = color.green;
    components[2] = color.blue;
    components[3] = color.alpha;
    return true;
}
