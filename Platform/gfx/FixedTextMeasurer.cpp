/*
 * Measures text as if every code point had the same width: character width and line height are
 * each a fixed part plus a part proportional to the font's point size. lines() decodes UTF-8,
 * splits it into paragraphs at newlines, wraps each by characters or at blanks to a per-line count
 * derived from maxWidth, then trims to maxLines. measure() multiplies the longest line by the
 * character width and the line count by the line height.
 */
#include "Platform/gfx/FixedTextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

namespace {

// Code points of UTF-8 text; a byte that starts no valid sequence counts as one
// character, so any input measures.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
        // continuation byte or 0xf8 and above gives 0.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xe  ? 3
                     : (lead >> 3) == 0x1e ? 4
                                           : 0;
        bool valid = length > 0 && i + length <= text.size();
        // Keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07 for lengths 2 to 4. Example: C3
        // A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x3f >> (length - 1));
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3f);
        }
        out.push_back(valid ? code : U'\uFFFD');
        // On a bad sequence only the lead byte is consumed, so the following bytes are decoded
        // afresh.
        i += valid ? length : 1;
    }
    return out;
}

std::vector<std::u32string> splitAt(const std::u32string& text, char32_t separator) {
    // Starting with one empty part, n separators yield n + 1 parts; a trailing newline adds an
    // empty final paragraph.
    std::vector<std::u32string> parts(1);
    for (char32_t c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

void appendCharacterWrapped(const std::u32string& text, std::size_t perLine,
                            std::vector<std::u32string>& lines) {
    // An empty paragraph still takes one blank line.
    if (text.empty()) {
        lines.emplace_back();
        return;
    }
    // With 4 per line, "abcdefghij" becomes "abcd", "efgh", "ij".
    for (std::size_t start = 0; start < text.size(); start += perLine) {
        lines.push_back(text.substr(start, perLine));
    }
}

// Greedy filling at blanks; a word longer than a line is cut into line-long pieces.
void appendWordWrapped(const std::u32string& paragraph, std::size_t perLine,
                       std::vector<std::u32string>& lines) {
    std::u32string current;
    bool open = false;
    for (const auto& word : splitAt(paragraph, U' ')) {
        // open means current holds a line still being filled.
        if (open && current.size() + 1 + word.size() <= perLine) {
            current += U' ';
            current += word;
            continue;
        }
        if (open) {
            lines.push_back(current);
        }
        std::size_t start = 0;
        // Example with 5 per line, "ab cdefghijk": "ab" is emitted, the long word is cut to
        // "cdefg", and "hijk" starts the next line.
        while (word.size() - start > perLine) {
            lines.push_back(word.substr(start, perLine));
            start += perLine;
        }
        current = word.substr(start);
        open = true;
    }
    // The last line is always emitted, so every paragraph yields at least one line.
    lines.push_back(current);
}

}  // namespace

FixedTextMeasurer::FixedTextMeasurer(double characterWidth, double lineHeight)
    : characterWidth_(characterWidth), lineHeight_(lineHeight) {}

std::shared_ptr<FixedTextMeasurer> FixedTextMeasurer::proportional(double characterWidthPerPoint,
                                                                   double lineHeightPerPoint) {
    // A proportional measurer has no fixed part; both metrics scale with point size.
    auto measurer = std::make_shared<FixedTextMeasurer>(0.0, 0.0);
    measurer->characterWidthPerPoint_ = characterWidthPerPoint;
    measurer->lineHeightPerPoint_ = lineHeightPerPoint;
    return measurer;
}

double FixedTextMeasurer::characterWidth(const Font& font) const {
    return characterWidth_ + characterWidthPerPoint_ * font.pointSize();
}

double FixedTextMeasurer::lineHeight(const Font& font) const {
    return lineHeight_ + lineHeightPerPoint_ * font.pointSize();
}

std::vector<std::u32string> FixedTextMeasurer::lines(std::string_view text, const Font& font,
                                                     const TextLayoutOptions& options) const {
    std::vector<std::u32string> result;
    // Empty text has no lines and so measures zero high, while "\n" gives two empty lines.
    if (text.empty()) {
        return result;
    }
    double width = characterWidth(font);
    // Without a width limit nothing wraps.
    std::size_t perLine = std::numeric_limits<std::size_t>::max();
    if (options.limitsWidth() && width > 0) {
        // The count is floored and at least 1: maxWidth 50 at width 7 gives 7, maxWidth 3 gives 1.
        perLine = std::max<std::size_t>(1, static_cast<std::size_t>(options.maxWidth / width));
    }
    for (const auto& paragraph : splitAt(decodeUtf8(text), U'\n')) {
        if (options.lineBreakMode == LineBreakMode::CharWrap) {
            appendCharacterWrapped(paragraph, perLine, result);
        } else {
            appendWordWrapped(paragraph, perLine, result);
        }
    }
    if (options.limitsLines() && result.size() > static_cast<std::size_t>(options.maxLines)) {
        result.resize(static_cast<std::size_t>(options.maxLines));
    }
    return result;
}

cg::Size FixedTextMeasurer::measure(std::string_view text, const Font& font,
                                    const TextLayoutOptions& options) const {
    // A zero or negative point size measures as an empty size.
    if (font.pointSize() <= 0) {
        return {};
    }
    auto shown = lines(text, font, options);
    std::size_t longest = 0;
    for (const auto& line : shown) {
        longest = std::max(longest, line.size());
    }
    double width = static_cast<double>(longest) * characterWidth(font);
    if (options.limitsWidth()) {
        // Needed when the one-character minimum exceeds the limit: width 7 with maxWidth 3 reports
        // 3.
        width = std::min(width, options.maxWidth);
    }
    return {width, static_cast<double>(shown.size()) * lineHeight(font)};
}

}  // namespace gfx
