#pragma once

#include <filesystem>

namespace tarnwick {

// The venue file of the sample building, generated at build time into the build tree
// (share/SampleBuilding/venue.json) together with its plan pictures, tile files and
// logos, and installed into <prefix>/share/Quorvel/SampleBuilding. The installed copy is
// found beside the installed library; otherwise the build tree's. The demo shows it, the
// tests use it, and the program TarnwickSampleBuildingGenerator draws it anew into any
// folder.
std::filesystem::path sampleBuildingVenueFile();

}  // namespace tarnwick
