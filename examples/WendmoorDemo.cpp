#include <cstdio>
#include <filesystem>

#include "MBTilesLevelPlanDemo.h"
#include "Platform/dispatch/RunLoop.h"

// Demo host: shows the sample building end to end and writes PNG frames into the
// folder given as first argument.
int main(int argc, char** argv) {
    std::filesystem::path output = argc > 1 ? argv[1] : "demo-output";
    std::filesystem::create_directories(output);
    dispatch::RunLoop::main().runFor(0.1);
    showMBTilesLevelPlan(output);
    std::printf("Demo frames written to %s\n", output.c_str());
    return 0;
}
