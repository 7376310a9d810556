/*
 * Times route calculation on the sample building. The shared controller loads the venue file,
 * entranceOf looks up the start and target through the model store, and the timed loop then runs
 * RouteCalculator::calculate on the venue's graph with the same request every time. The argument 0
 * or 1 turns barrier-free routing off or on. The controller is reset at the end because it is
 * shared across the process.
 */
#include <benchmark/benchmark.h>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/RouteCalculator.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

namespace {

// The entrance of the first location of the venue with this name.
cl::LocationCoordinate2D entranceOf(const std::string& venueName, int64_t* level) {
    // The first venue whose name matches wins. On that venue, only its first location's points are
    // searched, and the first point of category "entrance" is returned.
    for (const auto& venue :
         TWSDKModelStore::modelsForType("venue", nullptr, kTWSDKModelStoreUseCurrentRootScopeId)) {
        if (venue->venueName() != venueName) {
            continue;
        }
        // at(0) throws if the venue has no locations. The level is written before any entrance is
        // found, so a location without an entrance still sets *level.
        auto location = venue->venueLocations().at(0);
        *level = location->venueLocationLevelNumber();
        for (const auto& point : location->venueLocationTypedGeoPoints()) {
            if (point["pointCategory"] == "entrance") {
                return TWGenericModelSQLite::coordinateFromDictionary(point["geoPoint"]);
            }
        }
    }
    // No match leaves *level as the caller set it (0 here) and returns the invalid coordinate. The
    // route is then calculated from or to that coordinate.
    return cl::kLocationCoordinate2DInvalid;
}

// Goal: a route with turn-by-turn directions across three levels of the sample
// building (from the parking level to the second floor) in at most 1 ms.
void BM_TarnwickRouteAcrossThreeLevels(benchmark::State& state) {
    auto controller = tarnwick::Controller::shared();
    if (!controller->loadVenueFile(tarnwick::sampleBuildingVenueFile())) {
        state.SkipWithError("the sample building cannot be loaded");
        return;
    }
    tarnwick::RouteCalculator::Request request;
    int64_t startLevel = 0, targetLevel = 0;
    request.start.coordinate = entranceOf("Sparkle Car Wash", &startLevel);
    request.start.level = startLevel;
    auto target = entranceOf("Aurora Cinema", &targetLevel);
    request.targets = {{targetLevel, target}};
    request.computeDirections = true;
    // Arg(0) gives a plain route and Arg(1) a barrier-free one.
    request.barrierFree = state.range(0) != 0;
    auto venue = controller->venue();
    std::size_t steps = 0;
    for (auto _ : state) {
        auto result = tarnwick::RouteCalculator::calculate(venue->graph(), request);
        steps = result.steps.size();
        benchmark::DoNotOptimize(result);
    }
    // Holds the step count of the last iteration. Every iteration uses the same request, so any
    // iteration's count would be the same.
    state.counters["steps"] = static_cast<double>(steps);
    // The controller is a process-wide singleton, so its loaded venue is dropped here.
    controller->reset();
}
BENCHMARK(BM_TarnwickRouteAcrossThreeLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
