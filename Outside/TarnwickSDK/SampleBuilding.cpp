#include "Outside/TarnwickSDK/SampleBuilding.h"

#include <system_error>

#include "Platform/ns/Bundle.h"

#ifndef TARNWICK_SAMPLE_BUILDING_DIR
#error "The build must say where the generated sample building lies."
#endif

namespace tarnwick {

std::filesystem::path sampleBuildingVenueFile() {
    // An installed copy lies in <prefix>/share/Quorvel/SampleBuilding, beside the folder
    // of this library (<prefix>/lib); in the build tree it lies where the generator drew it.
    const void* self = reinterpret_cast<const void*>(&sampleBuildingVenueFile);
    if (const auto libraryFolder = ns::Bundle::forLibraryContaining(self)) {
        const auto installed = std::filesystem::path(libraryFolder->bundlePath()).parent_path() /
                               "share" / "Quorvel" / "SampleBuilding" / "venue.json";
        std::error_code error;
        if (std::filesystem::is_regular_file(installed, error)) {
            return installed;
        }
    }
    return std::filesystem::path(TARNWICK_SAMPLE_BUILDING_DIR) / "venue.json";
}

}  // namespace tarnwick
