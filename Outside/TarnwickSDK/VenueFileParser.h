#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "Outside/TarnwickSDK/VenueData.h"

namespace tarnwick {

// Reads and validates a venue file (docs/venue-file.md). Every value is checked for its
// type and range; any fault throws rt::Exception named "TWVenueFileException" whose
// reason names the entry, e.g. "levels[1].plan.southWest.latitude: expected a number
// from -90 to 90, found \"north\"". Nothing half-read is ever handed out.
class VenueFileParser {
  public:
    static constexpr char kExceptionName[] = "TWVenueFileException";
    // Larger files are refused before they are read.
    static constexpr std::size_t kMaximumFileSize = 32u * 1024u * 1024u;
    // Level numbers stay far away from the view library's sentinel level numbers.
    static constexpr int64_t kLevelNumberLimit = 1000000;

    static VenueData parse(const std::string& text);
    static VenueData parseFile(const std::filesystem::path& file);
};

}  // namespace tarnwick
