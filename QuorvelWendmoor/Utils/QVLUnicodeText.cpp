/*
 * Decodes one UTF-8 sequence and classifies white space. The high bits of the lead byte fix the
 * sequence length. A bad lead byte, a cut-off sequence or a byte that does not continue it yields
 * U+FFFD with length 1, so a caller always moves forward at least one byte.
 */
#include "QuorvelWendmoor/Utils/QVLUnicodeText.h"

QVLUnicodeText::Character QVLUnicodeText::characterAt(std::string_view text, std::size_t offset) {
    auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 0;
    if (length == 0 || offset + length > text.size()) {
        return {U'\uFFFD', 1};
    }
    // The lead byte keeps its low payload bits: mask 0x1f for two bytes, 0x0f for three and 0x07
    // for four.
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

bool QVLUnicodeText::isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}
