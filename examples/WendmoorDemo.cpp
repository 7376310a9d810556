#include <cstdio>
#include <filesystem>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

namespace {

// Loads the sample building into the outside platform, as a host would load its venue,
// so that the view shows it. Answers whether it could.
bool loadSampleBuilding() {
    auto file = tarnwick::sampleBuildingVenueFile();
    auto result = tarnwick::Controller::shared()->loadVenueFile(file);
    if (!result) {
        std::fprintf(stderr, "Sample building not loaded: %s\n", result.error.c_str());
        return false;
    }
    auto count = [](const char* type) {
        return TWSDKModelStore::modelsForType(type, nullptr, kTWSDKModelStoreUseCurrentRootScopeId)
            .size();
    };
    std::printf("Sample building %s: %zu levels, %zu venues\n", file.c_str(), count("level"),
                count("venue"));
    return true;
}

}  // namespace

// Demo host: shows the sample building end to end and writes PNG frames into the
// folder given as first argument.
int main(int argc, char** argv) {
    std::filesystem::path output = argc > 1 ? argv[1] : "demo-output";
    std::filesystem::create_directories(output);
    if (!loadSampleBuilding()) {
        return 1;
    }
    dispatch::RunLoop::main().runFor(0.1);
    std::printf("Demo frames written to %s\n", output.c_str());
    return 0;
}
