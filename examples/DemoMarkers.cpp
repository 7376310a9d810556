#include "DemoMarkers.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

namespace {

constexpr double kMarkersWindowWidth = 1024;
constexpr double kMarkersWindowHeight = 768;

// Serves the venue markers of the level asked for (the builders group them by level).
class VenueMarkerSource : public QVLIndoorMapsMapMarkerDataSource {
  public:
    explicit VenueMarkerSource(QVLIndoorMapMarkerGroups byLevel) : byLevel_(std::move(byLevel)) {}
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) override {
        for (const auto& group : byLevel_) {
            if (group.first == std::to_string(level)) {
                return {{"venues", group.second}};
            }
        }
        return {};
    }
    const QVLIndoorMapMarkerGroups& byLevel() const { return byLevel_; }

  private:
    QVLIndoorMapMarkerGroups byLevel_;
};

void settleMarkers(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

void writeMarkersFrame(ui::Window& window, const std::filesystem::path& file) {
    auto image = window.snapshotImage(1.0);
    if (image && gfx::PngEncoder::writeFile(*image, file)) {
        std::printf("wrote %s\n", file.c_str());
    } else {
        std::printf("could not write %s\n", file.c_str());
    }
}

void zoomTo(QVLWendmoor& wendmoor, double zoom) {
    const auto map = wendmoor.mapViewWrapper();
    const auto camera = map ? map->camera() : nullptr;
    if (camera) {
        map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(camera->target(), zoom));
    }
    settleMarkers(2.0);
}

}  // namespace

bool showWendmoorMarkers(const std::filesystem::path& output) {
    auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        std::printf("markers: no outside platform\n");
        return false;
    }
    const auto venues = TWSDKModelStore::modelsForType(modelClass->modelTypeVenue(), nullptr,
                                                       kTWSDKModelStoreUseCurrentRootScopeId);
    auto source = std::make_shared<VenueMarkerSource>(
        QVLWendmoor::venueMarkersForVenues(venues, QVLVenueMarkerModeByVenueType));
    std::size_t markerCount = 0;
    for (const auto& group : source->byLevel()) {
        markerCount += group.second.size();
    }
    std::printf("markers: %zu venues, %zu markers\n", venues.size(), markerCount);

    auto window = ui::Window::create({0, 0, kMarkersWindowWidth, kMarkersWindowHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kMarkersWindowWidth, kMarkersWindowHeight});
    window->addSubview(wendmoor);
    wendmoor->setMapMarkerDataSource(source);
    bool done = false;
    wendmoor->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds,
                                       [&] { done = true; });
    for (int step = 0; step < 100 && !done; ++step) {
        settleMarkers(0.05);
    }
    settleMarkers(2.0);
    writeMarkersFrame(*window, output / "markers-1-venues.png");

    zoomTo(*wendmoor, 16.5);
    writeMarkersFrame(*window, output / "markers-2-clustered.png");
    zoomTo(*wendmoor, 19.5);
    writeMarkersFrame(*window, output / "markers-3-apart.png");

    // The user stands in the corridor; the outside platform's positioning knows it too, so
    // the sheet can ask for the walking distance.
    const auto here = std::make_shared<const cl::Location>(
        tarnwick::LocalFrame({47.4, 8.5}).toCoordinate({20.0, 30.0}), 0.0, 3.0, -1.0, -1.0, -1.0,
        dispatch::RunLoop::main().wallClockNow());
    if (const auto platform = tarnwick::Controller::shared()) {
        platform->setLastCalculatedIndoorLocation(here);
    }
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor->publishPositionUpdate(here);

    // Select a venue marker of the level with a logo and slide the built-in sheet in with it.
    const auto groups = wendmoor->unclusteredMarkerWrapperModelsForCurrentLevel();
    QVLIndoorMapsMarkerWrapperPtr chosen;
    const QVLIndoorMapTarnwickVenueModelMarker* chosenVenue = nullptr;
    for (const auto& group : groups) {
        for (const auto& marker : group.second) {
            const auto* venueMarker =
                dynamic_cast<const QVLIndoorMapTarnwickVenueModelMarker*>(marker.get());
            if (!chosen && venueMarker && venueMarker->venueModel() &&
                !venueMarker->venueModel()->venueRelativeLogoUrl().empty()) {
                chosen = marker;
                chosenVenue = venueMarker;
            }
        }
    }
    auto* sheet =
        dynamic_cast<QVLIndoorMapMarkerInfoBottomViewType*>(wendmoor->markerInfoBottomView().get());
    if (chosen && sheet) {
        wendmoor->selectMarkerAtCurrentLevel(chosen);
        sheet->setVenueModel(chosenVenue->venueModel());
        sheet->setVenueLocationModel(chosenVenue->venueLocationModel());
        wendmoor->toggleMarkerInfoBottomView(true);
        std::printf("markers: sheet for %s\n", chosenVenue->venueModel()->venueName().c_str());
    }
    settleMarkers(1.0);
    writeMarkersFrame(*window, output / "markers-4-selected-with-sheet.png");
    wendmoor->removeFromSuperview();
    settleMarkers(0.1);
    if (const auto platform = tarnwick::Controller::shared()) {
        platform->setLastCalculatedIndoorLocation(nullptr);
    }
    return markerCount > 0 && chosen != nullptr;
}
