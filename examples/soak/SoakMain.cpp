// The soak host: one QVLWendmoor over the sample building through an hour (or the minutes
// given) of app life on the virtual clock, on the map engine and then on Google Maps,
// sampling memory (resident set and heap held) and live-object counts every virtual
// minute. Prints the curves as tables, writes them as a PNG plot, and exits 1 when, after
// the warm-up, the floor of the heap held rises by more than 2 % or the floor of a live
// count rises at all, or a cache keeps more images than its bound.
//
//   WendmoorSoak [--minutes N] [--out DIR] [--backend engine|google|both]
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "SoakPlot.h"
#include "SoakSample.h"
#include "SoakScenario.h"

namespace {

struct Options {
    int minutes = 60;
    std::filesystem::path out = "soak-out";
    bool engine = true;
    bool google = true;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--minutes" && hasValue) {
            options.minutes = std::atoi(argv[++i]);
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (arg == "--backend" && hasValue) {
            const std::string which = argv[++i];
            options.engine = which == "engine" || which == "both";
            options.google = which == "google" || which == "both";
        } else {
            return false;
        }
    }
    return options.minutes > 0 && (options.engine || options.google);
}

// The warm-up: ten minutes of an hour; half of a short run.
double warmUpMinutes(int minutes) {
    return minutes >= 20 ? 10.0 : std::max(1, minutes / 2);
}

std::string table(const SoakPlot::Run& run) {
    std::string text = "soak on " + run.backend + "\n";
    text +=
        "  min   RSS MiB  heap MiB  nodes  elems  markers  adapters  models  views  images  "
        "bundle  tiles  badges  others  image MiB  GL objs\n";
    char line[192];
    for (const auto& s : run.samples) {
        std::snprintf(
            line, sizeof line,
            "%5.0f %9.2f %9.2f %6lld %6lld %8lld %9lld %7lld %6lld %7lld %7lld %6lld %7lld %7lld "
            "%10.2f %8lld\n",
            s.minute, static_cast<double>(s.residentBytes) / (1024.0 * 1024.0),
            static_cast<double>(s.heapBytes) / (1024.0 * 1024.0),
            static_cast<long long>(s.sceneNodes), static_cast<long long>(s.standInElements),
            static_cast<long long>(s.mapMarkers), static_cast<long long>(s.adapters),
            static_cast<long long>(s.markerModels), static_cast<long long>(s.views),
            static_cast<long long>(s.images), static_cast<long long>(s.bundleImages),
            static_cast<long long>(s.tileImages + s.tilesOnTheirWay),
            static_cast<long long>(s.badgeImages), static_cast<long long>(s.otherImages),
            static_cast<double>(s.imageBytes) / (1024.0 * 1024.0),
            static_cast<long long>(s.glObjects));
        text += line;
    }
    return text;
}

// The scenario repeats every five minutes (one navigation per cycle, gestures, picks and
// the sheet in between), and memory and counts swing within a cycle. A leak raises the
// floor of every cycle, so the verdict compares floors: the lowest sample of the last five
// minutes against the lowest of the first five minutes after the warm-up. The heap held
// may rise by at most 2 %, a live count not at all. Memory is judged by the heap held, not
// by the resident set: glibc keeps freed memory at the top of its heap and gives it back
// when it sees fit, so the resident set moves in steps of several MiB between samples
// that no leak explains (it is printed and plotted all the same). Images that bounded
// caches keep are judged by those bounds instead of by their floors: the view library
// keeps every resource-bundle image it decodes (routes bring up banner and level-change
// icons not needed before at any time; at most the images the bundle holds), the Google
// Maps stand-in keeps the tile pictures a layer has shown since it was made (how many
// depends on where the camera has been; at most kCapacity per layer) and the count badges
// are kept for reuse (at most their byte bound). Prints what fails.
constexpr double kCycleMinutes = 5.0;

template <class Value>
Value floorBetween(const SoakPlot::Run& run, double from, double to, Value SoakSample::*field) {
    Value lowest = std::numeric_limits<Value>::max();
    for (const auto& s : run.samples) {
        if (s.minute > from && s.minute <= to) {
            lowest = std::min(lowest, s.*field);
        }
    }
    return lowest;
}

// The floor of a memory reading in the last cycle against the first after the warm-up, as
// a fraction of the first; prints both.
double floorGrowth(const SoakPlot::Run& run, double warmUp, double firstCycleEnd,
                   double lastCycleStart, double last, std::int64_t SoakSample::*field,
                   const char* name) {
    const auto first = floorBetween(run, warmUp, firstCycleEnd, field);
    const auto end = floorBetween(run, lastCycleStart, last, field);
    const double growth =
        static_cast<double>(end - first) / static_cast<double>(std::max<std::int64_t>(first, 1));
    std::printf("  %s: %s floor %.2f MiB after the warm-up, %.2f MiB at the end (%+.2f %%)\n",
                run.backend.c_str(), name, static_cast<double>(first) / (1024.0 * 1024.0),
                static_cast<double>(end) / (1024.0 * 1024.0), growth * 100.0);
    return growth;
}

// Every sample's cached images against the caches' bounds; prints the most seen. Tile
// pictures on their way to a cache are transient: they are counted, not bounded.
bool cachesKeptWithinBounds(const SoakPlot::Run& run) {
    const std::int64_t bundleBound = SoakSample::bundleImageFiles();
    const auto badgeBound =
        static_cast<std::int64_t>(QVLMapTextMarkerFactory::kClusterBadgeCacheMaximumBytes);
    SoakSample most;
    bool ok = true;
    for (const auto& s : run.samples) {
        most.bundleImages = std::max(most.bundleImages, s.bundleImages);
        most.tileImages = std::max(most.tileImages, s.tileImages);
        most.tilesOnTheirWay = std::max(most.tilesOnTheirWay, s.tilesOnTheirWay);
        most.badgeImages = std::max(most.badgeImages, s.badgeImages);
        most.badgeBytes = std::max(most.badgeBytes, s.badgeBytes);
        ok &= s.bundleImages <= bundleBound && s.tileImages <= s.tileImageBound &&
              s.badgeBytes <= badgeBound;
    }
    std::printf(
        "  %s: kept at most %lld bundle images (bound %lld), %lld tile pictures (and %lld on "
        "their way), %lld count badges (%.2f of %.0f MiB)\n",
        run.backend.c_str(), static_cast<long long>(most.bundleImages),
        static_cast<long long>(bundleBound), static_cast<long long>(most.tileImages),
        static_cast<long long>(most.tilesOnTheirWay), static_cast<long long>(most.badgeImages),
        static_cast<double>(most.badgeBytes) / (1024.0 * 1024.0),
        static_cast<double>(badgeBound) / (1024.0 * 1024.0));
    if (!ok) {
        std::printf("  %s: FAIL a cache kept more images than its bound\n", run.backend.c_str());
    }
    return ok;
}

bool judge(const SoakPlot::Run& run, double warmUp) {
    const double last = run.samples.empty() ? 0.0 : run.samples.back().minute;
    const double firstCycleEnd = std::min(warmUp + kCycleMinutes, last);
    const double lastCycleStart = std::max(last - kCycleMinutes, warmUp);
    if (last <= warmUp) {
        std::printf("  %s: no sample after the warm-up\n", run.backend.c_str());
        return false;
    }
    bool ok = true;
    const double residentGrowth = floorGrowth(run, warmUp, firstCycleEnd, lastCycleStart, last,
                                              &SoakSample::residentBytes, "resident memory");
    std::printf("  %s: (the resident set is shown, not judged: %+.2f %%)\n", run.backend.c_str(),
                residentGrowth * 100.0);
    if (floorGrowth(run, warmUp, firstCycleEnd, lastCycleStart, last, &SoakSample::heapBytes,
                    "heap held") > 0.02) {
        std::printf("  %s: FAIL the heap held grew by more than 2 %%\n", run.backend.c_str());
        ok = false;
    }
    struct Count {
        const char* name;
        std::int64_t SoakSample::*field;
    };
    const Count counts[] = {
        {"scene nodes", &SoakSample::sceneNodes},
        {"stand-in elements", &SoakSample::standInElements},
        {"map markers", &SoakSample::mapMarkers},
        {"adapters", &SoakSample::adapters},
        {"map adapters", &SoakSample::mapAdapters},
        {"marker models", &SoakSample::markerModels},
        {"views", &SoakSample::views},
        {"images outside the bounded caches", &SoakSample::otherImages},
        {"GL objects", &SoakSample::glObjects},
    };
    ok &= cachesKeptWithinBounds(run);
    for (const auto& count : counts) {
        const auto first = floorBetween(run, warmUp, firstCycleEnd, count.field);
        const auto end = floorBetween(run, lastCycleStart, last, count.field);
        if (end > first) {
            std::printf("  %s: FAIL the floor of %s rose from %lld to %lld\n", run.backend.c_str(),
                        count.name, static_cast<long long>(first), static_cast<long long>(end));
            ok = false;
        }
    }
    return ok;
}

SoakPlot::Run soak(const char* backend, std::int64_t engineChoice, int minutes) {
    QVLWendmoor::setMapEngineToBeUsed(engineChoice);
    SoakPlot::Run run{backend, {}};
    SoakScenario scenario;
    if (!scenario.setUp()) {
        return run;
    }
    std::printf("soak on %s: %d virtual minutes\n", backend, minutes);
    std::fflush(stdout);
    scenario.run(minutes, [&](int minute) {
        run.samples.push_back(SoakSample::take(minute));
        if (minute % 10 == 0) {
            std::printf("  minute %d\n", minute);
            std::fflush(stdout);
        }
    });
    const auto& t = scenario.tally();
    std::printf(
        "  %d positions, %d level changes heard, %d switcher picks, %d navigations "
        "(%d routes walked), %d gestures, %d info sheets, %d marker reloads\n",
        t.positions, t.levelChangesHeard, t.switcherPicks, t.navigationsStarted, t.routesWalked,
        t.gestures, t.sheetsShown, t.markerReloads);
    scenario.tearDown();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--minutes N] [--out DIR] [--backend engine|google|both]\n",
                     argv[0]);
        return 2;
    }
    // One heap for every thread: the software GL driver's rasteriser threads would each
    // touch an arena of their own at random moments, and the resident set would move in
    // steps of several MiB that are no leak. With one arena it shows only what is kept.
    mallopt(M_ARENA_MAX, 1);
    dispatch::RunLoop::main().useVirtualClock();
    std::vector<SoakPlot::Run> runs;
    if (options.engine) {
        runs.push_back(soak("engine", QVLUsedMapEngineQuorvelMapEngine, options.minutes));
    }
    if (options.google) {
        runs.push_back(soak("Google Maps", QVLUsedMapEngineGoogleMaps, options.minutes));
    }
    std::filesystem::create_directories(options.out);
    std::ofstream figures(options.out / "soak.txt");
    const double warmUp = warmUpMinutes(options.minutes);
    bool ok = true;
    for (const auto& run : runs) {
        const auto text = table(run);
        std::fputs(text.c_str(), stdout);
        figures << text;
        ok &= !run.samples.empty();
    }
    std::printf("verdict (warm-up %.0f minutes):\n", warmUp);
    for (const auto& run : runs) {
        ok &= judge(run, warmUp);
    }
    const auto plot = options.out / "soak.png";
    if (SoakPlot::write(runs, warmUp, plot)) {
        std::printf("wrote %s and %s\n", plot.c_str(), (options.out / "soak.txt").c_str());
    } else {
        std::printf("could not write %s\n", plot.c_str());
        ok = false;
    }
    std::printf("soak %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
