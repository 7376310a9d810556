/*
 * Builds tile URL text from a template, turns it into a URL, and wraps it in a closure for the
 * tile layer. urlStringForTemplate substitutes placeholders only when all three are present;
 * otherwise it appends a "/zoom/x/y.png" path. urlForTemplate parses that text and drops a file
 * URL whose path does not exist. constructorForTemplate captures its own copy of the template.
 */
#include "QuorvelWendmoor/adapters/QVLTileUrlTemplate.h"

#include <filesystem>

#include "Platform/ns/URL.h"

namespace {

constexpr std::string_view kZoomPlaceholder = "%zoom%";
constexpr std::string_view kXPlaceholder = "%x%";
constexpr std::string_view kYPlaceholder = "%y%";

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    // The next search starts after the inserted value, so digits that were just written are never
    // scanned again. For example, "%x%-%x%" with x 7 becomes "7-7".
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

bool holdsAllPlaceholders(const std::string& urlTemplate) {
    return urlTemplate.find(kZoomPlaceholder) != std::string::npos &&
           urlTemplate.find(kXPlaceholder) != std::string::npos &&
           urlTemplate.find(kYPlaceholder) != std::string::npos;
}

}  // namespace

std::string QVLTileUrlTemplate::urlStringForTemplate(const std::string& urlTemplate,
                                                     std::uint64_t x, std::uint64_t y,
                                                     std::uint64_t zoom) {
    // For example, template "tiles" with zoom 3, x 4 and y 5 gives "tiles/3/4/5.png".
    if (!holdsAllPlaceholders(urlTemplate)) {
        return urlTemplate + "/" + std::to_string(zoom) + "/" + std::to_string(x) + "/" +
               std::to_string(y) + ".png";
    }
    std::string url = urlTemplate;
    replaceAll(url, kZoomPlaceholder, std::to_string(zoom));
    replaceAll(url, kXPlaceholder, std::to_string(x));
    replaceAll(url, kYPlaceholder, std::to_string(y));
    return url;
}

std::shared_ptr<const ns::URL> QVLTileUrlTemplate::urlForTemplate(const std::string& urlTemplate,
                                                                  std::uint64_t x, std::uint64_t y,
                                                                  std::uint64_t zoom) {
    auto url = ns::URL::withString(urlStringForTemplate(urlTemplate, x, y, zoom));
    if (!url) {
        return nullptr;
    }
    if (url->isFileURL()) {
        // With the error-code overload, a filesystem failure reads as "does not exist" and gives
        // no tile instead of throwing.
        std::error_code error;
        if (!std::filesystem::exists(url->path(), error)) {
            return nullptr;
        }
    }
    return std::make_shared<const ns::URL>(std::move(*url));
}

QVLTilesUrlConstructor QVLTileUrlTemplate::constructorForTemplate(std::string urlTemplate) {
    // Moving the template into the capture means the closure owns its own copy.
    return [urlTemplate = std::move(urlTemplate)](std::uint64_t x, std::uint64_t y,
                                                  std::uint64_t zoom) {
        return urlForTemplate(urlTemplate, x, y, zoom);
    };
}
