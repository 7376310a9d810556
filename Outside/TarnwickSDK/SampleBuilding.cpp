#include "Outside/TarnwickSDK/SampleBuilding.h"

#ifndef TARNWICK_SAMPLE_BUILDING_DIR
#error "The build must say where the generated sample building lies."
#endif

namespace tarnwick {

std::filesystem::path sampleBuildingVenueFile() {
    return std::filesystem::path(TARNWICK_SAMPLE_BUILDING_DIR) / "venue.json";
}

}  // namespace tarnwick
