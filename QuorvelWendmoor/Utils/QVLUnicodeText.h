#pragma once

#include <cstddef>
#include <string_view>

// Character-level reading of UTF-8 text, shared by everything that measures or trims
// outside strings (marker texts, colour strings). A byte that starts no valid sequence
// counts as one character (U+FFFD), so any input gives an answer.
class QVLUnicodeText {
  public:
    QVLUnicodeText() = delete;

    struct Character {
        char32_t code;
        std::size_t length;  // bytes taken from the text
    };

    // The character starting at `offset` (which must lie inside the text).
    static Character characterAt(std::string_view text, std::size_t offset);
    // White space or a line break: the ASCII ones, the next-line control, and the
    // Unicode space and line/paragraph separators (no-break spaces included).
    static bool isWhitespaceOrNewline(char32_t character);
};
