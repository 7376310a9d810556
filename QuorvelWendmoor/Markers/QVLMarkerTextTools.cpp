#include "QuorvelWendmoor/Markers/QVLMarkerTextTools.h"

#include <algorithm>

namespace {

struct DecodedCharacter {
    char32_t code;
    std::size_t length;  // bytes taken from the text
};

// The character at `offset`; an invalid sequence is one character of one byte.
DecodedCharacter markerTextCharacterAt(std::string_view text, std::size_t offset) {
    auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 0;
    if (length == 0 || offset + length > text.size()) {
        return {U'\uFFFD', 1};
    }
    char32_t code = length == 1 ? lead : lead & (0x3fU >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        auto next = static_cast<unsigned char>(text[offset + k]);
        if ((next & 0xc0) != 0x80) {
            return {U'\uFFFD', 1};
        }
        code = (code << 6) | (next & 0x3fU);
    }
    return {code, length};
}

}  // namespace

bool QVLMarkerTextTools::isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

std::size_t QVLMarkerTextTools::characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        offset += markerTextCharacterAt(text, offset).length;
    }
    return count;
}

std::string QVLMarkerTextTools::trimmedOfWhitespaceAndNewlines(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        DecodedCharacter character = markerTextCharacterAt(text, offset);
        if (!isWhitespaceOrNewline(character.code)) {
            begin = std::min(begin, offset);
            end = offset + character.length;
        }
        offset += character.length;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

bool QVLMarkerTextTools::isBlank(std::string_view text) {
    return trimmedOfWhitespaceAndNewlines(text).empty();
}

std::vector<std::string> QVLMarkerTextTools::componentsSeparatedByWhitespaceAndNewlines(
    std::string_view text) {
    std::vector<std::string> pieces(1);
    for (std::size_t offset = 0; offset < text.size();) {
        DecodedCharacter character = markerTextCharacterAt(text, offset);
        if (isWhitespaceOrNewline(character.code)) {
            pieces.emplace_back();
        } else {
            pieces.back().append(text.substr(offset, character.length));
        }
        offset += character.length;
    }
    return pieces;
}
