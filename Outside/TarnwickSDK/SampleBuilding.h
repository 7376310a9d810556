#pragma once

#include <filesystem>

namespace tarnwick {

// The venue file of the sample building, generated at build time into the build tree
// (share/SampleBuilding/venue.json) together with its plan pictures, tile files and
// logos. The demo shows it and the tests use it.
std::filesystem::path sampleBuildingVenueFile();

}  // namespace tarnwick
