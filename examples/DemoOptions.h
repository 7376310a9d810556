#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The demo host's command line:
//   WendmoorDemo [--out DIR | DIR]   writes the frames into DIR (default: demo-output)
//   WendmoorDemo --help              prints the usage
struct DemoOptions {
    std::filesystem::path output = "demo-output";
    bool showHelp = false;
    // Set when the command line cannot be used: what is wrong with it.
    std::string error;

    static DemoOptions parse(const std::vector<std::string>& arguments);
    static std::string usage(const std::string& program);
};
