/*
 * Answers header lookups by scanning the stored name and value pairs in order, and derives the
 * media type and the body length from the matching headers.
 */
#include "Platform/ns/URLResponse.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <charconv>

namespace ns {

URLResponse::URLResponse(URL url, long statusCode, HeaderFields headerFields)
    : url_(std::move(url)), statusCode_(statusCode), headerFields_(std::move(headerFields)) {}

std::optional<std::string> URLResponse::valueForHTTPHeaderField(const std::string& name) const {
    for (const auto& field : headerFields_) {
        // strcasecmp ignores ASCII case, so "content-type" matches "Content-Type"; when a name
        // repeats, the first field wins.
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0) {
            return field.second;
        }
    }
    return std::nullopt;
}

std::string URLResponse::mimeType() const {
    std::string type = valueForHTTPHeaderField("Content-Type").value_or("");
    // Cuts at the first ';' to drop parameters: " Text/HTML ; charset=utf-8" becomes " Text/HTML
    // ", then "text/html" after the next two steps. With no ';', find gives npos and the whole
    // value is kept.
    type = type.substr(0, type.find(';'));
    type.erase(
        std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }),
        type.end());
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

std::int64_t URLResponse::expectedContentLength() const {
    auto text = valueForHTTPHeaderField("Content-Length");
    std::int64_t length = -1;
    // from_chars needs a number at the start but ignores anything after it, so "12abc" gives 12.
    // "abc", a leading space, an overflowing value or "-5" all give -1.
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), length).ec != std::errc() ||
        length < 0) {
        return -1;
    }
    return length;
}

}  // namespace ns
