/*
 * Parses JSON through nlohmann-json's non-throwing entry point, after a cheap depth scan, so
 * over-deep text never reaches the recursive parser. Every failure, whether reading, depth or
 * syntax, collapses to nullopt.
 */
#include "Platform/ns/JSONSerialization.h"

#include <fstream>
#include <iterator>

namespace ns {

// Brackets inside strings do not count. The character after a backslash is skipped so that \" does
// not end a string, and a stray closer at depth 0 is ignored. For example, [[1],{"a":"[[["}]
// scores 2.
std::size_t JSONSerialization::nestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> JSONSerialization::parse(std::string_view text) {
    if (nestingDepth(text) > kMaxDepth) {
        return std::nullopt;
    }
    // With exceptions off, a syntax error, trailing text or empty input gives a discarded value
    // instead of throwing.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                                 /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::optional<nlohmann::json> JSONSerialization::parse(std::span<const std::uint8_t> bytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<nlohmann::json> JSONSerialization::parseFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reaching the end of the file sets eof and fail but not bad, so only a real read error stops
    // here.
    if (file.bad()) {
        return std::nullopt;
    }
    return parse(text);
}

}  // namespace ns
