#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "BuildingFrame.h"
#include "SampleBuildingLayout.h"

namespace samplebuilding {

// The relative paths of the generated files, as the venue file names them.
struct AssetPaths {
    static std::string planImage(const Level& level) { return "plans/" + level.uid + ".png"; }
    static std::string tilesFile(const Level& level) { return "tiles/" + level.uid + ".mbtiles"; }
    static std::string tilesFolder(const Level& level) { return "tiles/" + level.uid; }
    static std::string categoryLogo(const Category& c) { return "logos/" + c.uid + ".png"; }
    static std::string venueLogo(const Venue& v) { return "logos/" + v.uid + ".png"; }
    static std::string venueImage(const Venue& v) { return "images/" + v.uid + ".png"; }
    // Shops carry a logo and a picture of their own; facilities and parking show their
    // category's pictogram.
    static bool hasOwnPictures(const Venue& v) { return v.type == "shop"; }
};

// Writes the venue file (docs/venue-file.md) of the sample building.
void writeVenueFile(const Layout& layout, const BuildingFrame& frame,
                    const std::filesystem::path& file);

}  // namespace samplebuilding
