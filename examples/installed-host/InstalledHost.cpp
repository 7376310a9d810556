// A host built against the installed packages, as a customer builds one: it loads the
// sample building into the outside platform, shows its ground floor with the venue markers
// in a QVLWendmoor view, navigates from the user's position to a venue on another level
// and writes one frame:
//   installed-host [frame.png]
// The README quotes the main function.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/PublicView/QuorvelWendmoor.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

namespace {

// The marker data source: the venue markers of the level the view asks for.
class VenueMarkers : public QVLIndoorMapsMapMarkerDataSource {
  public:
    explicit VenueMarkers(QVLIndoorMapMarkerGroups byLevel) : byLevel_(std::move(byLevel)) {}
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) override {
        for (const auto& [levelKey, markers] : byLevel_) {
            if (levelKey == std::to_string(level)) {
                return {{"venues", markers}};
            }
        }
        return {};
    }

  private:
    QVLIndoorMapMarkerGroups byLevel_;
};

std::vector<TWGenericModelSQLitePtr> modelsOfType(const std::string& type) {
    return TWSDKModelStore::modelsForType(type, nullptr, kTWSDKModelStoreUseCurrentRootScopeId);
}

// A named venue location on that level, the navigation's target.
TWGenericModelSQLitePtr venueLocationOnLevel(std::int64_t level) {
    for (const auto& location :
         modelsOfType(TWGenericModelSQLite::publishedClass()->modelTypeVenueLocation())) {
        if (location->venueLocationLevelNumber() == level && !location->venueName().empty() &&
            !location->venueLocationTypedGeoPoints().empty()) {
            return location;
        }
    }
    return nullptr;
}

// The user stands in the west of the shown level, as the host's positioning reports.
cl::LocationPtr positionInTheWestOf(const QVLWendmoor& view, std::int64_t level) {
    const auto sw = view.southWestLevelPlanCoordinate();
    const auto ne = view.northEastLevelPlanCoordinate();
    const cl::LocationCoordinate2D here{(sw.latitude + ne.latitude) / 2,
                                        sw.longitude + (ne.longitude - sw.longitude) * 0.1};
    return std::make_shared<const cl::Location>(here, static_cast<double>(level), 3.0, -1.0, -1.0,
                                                -1.0, dispatch::RunLoop::main().wallClockNow());
}

void runFor(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path output = argc > 1 ? argv[1] : "installed-host.png";

    // The outside platform reads the building's venue file.
    const auto loaded =
        tarnwick::Controller::shared()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
    if (!loaded) {
        std::fprintf(stderr, "venue file not loaded: %s\n", loaded.error.c_str());
        return 1;
    }

    // One view in a window; the map backend is found at run time (here: the engine).
    ui::Screen::main().setScale(1.0);
    auto window = ui::Window::create({0, 0, 800, 600});
    auto wendmoor = QVLWendmoor::create({0, 0, 800, 600});
    window->addSubview(wendmoor);

    // Venue markers from the outside platform, the navigation panels, the level switcher.
    const auto venues = modelsOfType(TWGenericModelSQLite::publishedClass()->modelTypeVenue());
    auto markers = std::make_shared<VenueMarkers>(
        QVLWendmoor::venueMarkersForVenues(venues, QVLVenueMarkerModeByVenueType));
    wendmoor->setMapMarkerDataSource(markers);
    wendmoor->setDisplayTurnByTurnDisplay(true);
    wendmoor->setDisplayNavigationDisplay(true);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(false, true, 0, {});

    // The ground floor, fitted into the view; the cross-fade takes 0.45 s.
    bool shown = false;
    wendmoor->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds,
                                       [&] { shown = true; });
    runFor(1.0);

    // The user's position, and navigation to a venue one level up.
    wendmoor->setNavigationTargetVenueLocation(venueLocationOnLevel(1));
    wendmoor->publishPositionUpdate(positionInTheWestOf(*wendmoor, 0));
    runFor(2.0);

    std::size_t markerCount = 0;
    for (const auto& [group, groupMarkers] :
         wendmoor->unclusteredMarkerWrapperModelsForCurrentLevel()) {
        markerCount += groupMarkers.size();
    }
    const auto route = wendmoor->lastCalculatedNavigationRoute();
    const auto frame = window->snapshotImage(1.0);
    if (!shown || !route || route->empty() || !frame ||
        !gfx::PngEncoder::writeFile(*frame, output)) {
        std::fprintf(stderr, "no level, no route or no frame\n");
        return 1;
    }
    std::printf("wrote %s: level %lld, %zu venue markers, a route of %zu steps\n", output.c_str(),
                static_cast<long long>(wendmoor->currentLevelNumber()), markerCount, route->size());
    return 0;
}
