#pragma once

#include <cstdint>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesUrlLayerWrapper.h"

// Tile URLs from a template. A template holding all three of "%zoom%", "%x%" and "%y%" gets
// every one of them replaced by the decimal value (y in the XYZ scheme, counted from the
// north, unchanged). Any other template gets "/zoom/x/y.png" appended and keeps whatever
// placeholders it has. A string that is no URL gives no tile; so does a file URL whose file
// does not exist.
class QVLTileUrlTemplate {
  public:
    QVLTileUrlTemplate() = delete;

    // The URL text of one tile.
    static std::string urlStringForTemplate(const std::string& urlTemplate, std::uint64_t x,
                                            std::uint64_t y, std::uint64_t zoom);
    // The URL of one tile, or null.
    static std::shared_ptr<const ns::URL> urlForTemplate(const std::string& urlTemplate,
                                                         std::uint64_t x, std::uint64_t y,
                                                         std::uint64_t zoom);
    // A constructor that keeps only its own copy of the template.
    static QVLTilesUrlConstructor constructorForTemplate(std::string urlTemplate);
};
