#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "SoakSample.h"

// The soak curves as a PNG picture: for each backend run, memory (resident set and heap
// held) over the virtual minutes above, the live-object counts below, the first ten
// minutes (warm-up) shaded.
class SoakPlot {
  public:
    struct Run {
        std::string backend;
        std::vector<SoakSample> samples;
    };

    static bool write(const std::vector<Run>& runs, double warmUpMinutes,
                      const std::filesystem::path& file);
};
