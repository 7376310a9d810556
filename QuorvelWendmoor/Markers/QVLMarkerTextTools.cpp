/*
 * Measures, trims and splits UTF-8 text by walking it with QVLUnicodeText::characterAt and moving
 * each step by the byte length of the decoded character; isBlank reuses the trim.
 */
#include "QuorvelWendmoor/Markers/QVLMarkerTextTools.h"

#include <algorithm>

#include "QuorvelWendmoor/Utils/QVLUnicodeText.h"

bool QVLMarkerTextTools::isWhitespaceOrNewline(char32_t c) {
    return QVLUnicodeText::isWhitespaceOrNewline(c);
}

std::size_t QVLMarkerTextTools::characterCount(std::string_view text) {
    std::size_t count = 0;
    // Counts decoded characters, not bytes: a two-byte character followed by one ASCII letter
    // moves offset 0, 2, 3 and gives 2.
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        offset += QVLUnicodeText::characterAt(text, offset).length;
    }
    return count;
}

std::string QVLMarkerTextTools::trimmedOfWhitespaceAndNewlines(std::string_view text) {
    // If there is no non-blank character, begin stays past end, so the result is empty.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        QVLUnicodeText::Character character = QVLUnicodeText::characterAt(text, offset);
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
    // The list starts with one empty piece, so "a  b" gives "a", "", "b".
    std::vector<std::string> pieces(1);
    for (std::size_t offset = 0; offset < text.size();) {
        QVLUnicodeText::Character character = QVLUnicodeText::characterAt(text, offset);
        if (isWhitespaceOrNewline(character.code)) {
            pieces.emplace_back();
        } else {
            pieces.back().append(text.substr(offset, character.length));
        }
        offset += character.length;
    }
    return pieces;
}
