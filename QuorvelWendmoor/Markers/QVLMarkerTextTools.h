#pragma once

#include <string>
#include <string_view>
#include <vector>

// Character-level helpers of the marker texts. Texts are UTF-8; lengths count
// characters (code points), and a byte that starts no valid sequence counts as one
// character, so any input gives an answer.
class QVLMarkerTextTools {
  public:
    QVLMarkerTextTools() = delete;

    // White space or a line break: the ASCII ones, the next-line control, and the
    // Unicode space and line/paragraph separators.
    static bool isWhitespaceOrNewline(char32_t character);
    // Number of characters.
    static std::size_t characterCount(std::string_view text);
    // The text without white space and line breaks at either end.
    static std::string trimmedOfWhitespaceAndNewlines(std::string_view text);
    // Whether nothing but white space and line breaks is in the text.
    static bool isBlank(std::string_view text);
    // The pieces between white-space or line-break characters; runs are not merged, so
    // two blanks in a row give an empty piece, and an empty text gives one empty piece.
    static std::vector<std::string> componentsSeparatedByWhitespaceAndNewlines(
        std::string_view text);
};
