#include "DemoMarkers.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLWendmoor.h"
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

// A plain sheet of the host: the venue's name on a white strip.
class DemoVenueSheet : public ui::View, public QVLIndoorMapMarkerInfoBottomViewType {
  public:
    void initialise(const cg::Rect& frame) override {
        ui::View::initialise(frame);
        setBackgroundColor(cg::Color{1, 1, 1, 0.95});
        label_ = ui::View::make<ui::Label>(cg::Rect{16, 8, 900, 48});
        addSubview(label_);
    }
    TWGenericModelSQLitePtr venueModel() const override { return venue_; }
    void setVenueModel(const TWGenericModelSQLitePtr& venue) override {
        venue_ = venue;
        label_->setText(venue ? venue->venueName() : std::string());
    }
    TWGenericModelSQLitePtr venueLocationModel() const override { return location_; }
    void setVenueLocationModel(const TWGenericModelSQLitePtr& location) override {
        location_ = location;
    }

  private:
    std::shared_ptr<ui::Label> label_;
    TWGenericModelSQLitePtr venue_;
    TWGenericModelSQLitePtr location_;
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

    // Select the first venue marker of the level and slide the sheet in with its venue.
    const auto groups = wendmoor->unclusteredMarkerWrapperModelsForCurrentLevel();
    const auto chosen = groups.empty() || groups[0].second.empty() ? nullptr : groups[0].second[0];
    auto sheet = ui::View::make<DemoVenueSheet>(cg::Rect{});
    wendmoor->addMarkerDetailBottomView(sheet, 64.0);
    if (chosen) {
        wendmoor->selectMarkerAtCurrentLevel(chosen);
        if (const auto* venueMarker =
                dynamic_cast<const QVLIndoorMapTarnwickVenueModelMarker*>(chosen.get())) {
            sheet->setVenueModel(venueMarker->venueModel());
            sheet->setVenueLocationModel(venueMarker->venueLocationModel());
        }
        wendmoor->toggleMarkerInfoBottomView(true);
    }
    settleMarkers(1.0);
    writeMarkersFrame(*window, output / "markers-4-selected-with-sheet.png");
    wendmoor->removeFromSuperview();
    settleMarkers(0.1);
    return markerCount > 0 && chosen != nullptr;
}
