#include "BackendsSideBySideDemo.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesUrlModelHandler.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

constexpr double kSceneWidth = 600;
constexpr double kSceneHeight = 640;
constexpr double kCaptionHeight = 30;

// The sample building's south-west corner; places are metres east and north of it.
const tarnwick::LocalFrame kBuilding({47.4, 8.5});

cl::LocationCoordinate2D buildingPlace(double x, double y) {
    return kBuilding.toCoordinate({x, y});
}

// The venue markers of the level asked for.
class SideBySideMarkerSource : public QVLIndoorMapsMapMarkerDataSource {
  public:
    explicit SideBySideMarkerSource(QVLIndoorMapMarkerGroups byLevel)
        : byLevel_(std::move(byLevel)) {}
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) override {
        for (const auto& group : byLevel_) {
            if (group.first == std::to_string(level)) {
                return {{"venues", group.second}};
            }
        }
        return {};
    }

  private:
    QVLIndoorMapMarkerGroups byLevel_;
};

QVLIndoorMapMarkerGroups venueMarkersOfTheBuilding() {
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        return {};
    }
    const auto venues = TWSDKModelStore::modelsForType(modelClass->modelTypeVenue(), nullptr,
                                                       kTWSDKModelStoreUseCurrentRootScopeId);
    return QVLWendmoor::venueMarkersForVenues(venues, QVLVenueMarkerModeByVenueType);
}

void settleScene(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

// The route drawn with the backend's own polyline (the route layer has not landed): from the
// west end of the corridor to the position, on to a shop door and into the shop.
QVLIndoorMapSDKPolylineWrapperPtr drawRoute(const QVLIndoorMapSDKWrapperPtr& map) {
    auto route = QVLIndoorMapSDKWrapperHelper::createPolyline();
    if (!route) {
        return nullptr;
    }
    std::vector<cl::LocationPtr> path;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {4, 30}, {20, 30}, {48, 30}, {62, 30}, {62, 38}, {62, 46}}) {
        const auto place = buildingPlace(x, y);
        path.push_back(std::make_shared<cl::Location>(place.latitude, place.longitude));
    }
    route->setLocations(path);
    route->setStrokeWidth(6);
    route->setStrokeColor(cg::Color::rgba(0.10, 0.45, 0.95));
    route->setZIndex(kQVLWendmoorZIndexPositionAccuracyCircle - 1);
    route->setMapView(map);
    return route;
}

struct SceneResult {
    gfx::ImagePtr frame;
    bool complete = false;
    std::string planForm;
};

// One backend's scene in a window of its own.
SceneResult showScene(std::int64_t backend, const QVLIndoorMapMarkerGroups& markers) {
    kQVLUsedMapEngine = backend;
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    auto window = ui::Window::create({0, 0, kSceneWidth, kSceneHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kSceneWidth, kSceneHeight});
    window->addSubview(wendmoor);
    // The public view holds its data source weakly: the host keeps it.
    const auto markerSource = std::make_shared<SideBySideMarkerSource>(markers);
    wendmoor->setMapMarkerDataSource(markerSource);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);

    SceneResult result;
    bool shown = false;
    if (!wendmoor->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds,
                                            [&] { shown = true; })) {
        return result;
    }
    // The cross-fade ends on the run loop's real clock: wait for it however busy the machine
    // is, so the camera and position below are not reset by its end.
    for (int step = 0; step < 200 && !shown; ++step) {
        settleScene(0.05);
    }
    settleScene(0.5);
    const auto view = wendmoor->mapView();
    const auto map = wendmoor->mapViewWrapper();
    if (!view || !map) {
        return result;
    }
    // The same ground around the building on both (the engine's is black without one).
    view->displayBackgroundLayer("E9E5DC");
    // The same camera on both: the middle of the building, north up.
    map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(buildingPlace(48, 30), 18.7));
    settleScene(1.0);
    const auto route = drawRoute(map);
    wendmoor->publishPositionUpdate(
        std::make_shared<const cl::Location>(buildingPlace(30, 30), 0.0, 3.0, -1.0, -1.0, -1.0,
                                             dispatch::RunLoop::main().wallClockNow()));
    // Let the tiles, markers, position move and accuracy animation arrive.
    for (int i = 0; i < 40; ++i) {
        settleScene(0.1);
        window->snapshotImage(1.0);
    }
    result.planForm = std::dynamic_pointer_cast<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler>(
                          view->currentLevelPlanHandler())
                          ? "URL tiles"
                          : "picture";
    result.complete = shown && route && route->mapView() == map && view->positionMarker() &&
                      view->positionMarker()->mapView() == map &&
                      !wendmoor->unclusteredMarkerWrapperModelsForCurrentLevel().empty();
    result.frame = window->snapshotImage(1.0);
    wendmoor->removeFromSuperview();
    settleScene(0.5);
    return result;
}

std::shared_ptr<ui::Label> caption(const std::string& text, double x) {
    auto label =
        ui::View::make<ui::Label>(cg::Rect{x + 12, 4, kSceneWidth - 24, kCaptionHeight - 8});
    label->setText(text);
    return label;
}

}  // namespace

bool showSampleBuildingOnBothBackends(const std::filesystem::path& output) {
    const auto markers = venueMarkersOfTheBuilding();
    const auto previousBackend = kQVLUsedMapEngine;
    const auto engine = showScene(QVLUsedMapEngineQuorvelMapEngine, markers);
    const auto google = showScene(QVLUsedMapEngineGoogleMaps, markers);
    kQVLUsedMapEngine = previousBackend;
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    if (!engine.frame || !google.frame) {
        std::printf("backends side by side: a backend showed no frame\n");
        return false;
    }

    // Both frames side by side under their captions.
    auto sheet = ui::Window::create({0, 0, 2 * kSceneWidth + 8, kSceneHeight + kCaptionHeight});
    sheet->setBackgroundColor(cg::Color::white());
    sheet->addSubview(caption("QuorvelMapEngine (level plan: " + engine.planForm + ")", 0));
    sheet->addSubview(
        caption("Google Maps stand-in (level plan: " + google.planForm + ")", kSceneWidth + 8));
    auto left =
        ui::View::make<ui::ImageView>(cg::Rect{0, kCaptionHeight, kSceneWidth, kSceneHeight});
    left->setImage(engine.frame);
    auto right = ui::View::make<ui::ImageView>(
        cg::Rect{kSceneWidth + 8, kCaptionHeight, kSceneWidth, kSceneHeight});
    right->setImage(google.frame);
    sheet->addSubview(left);
    sheet->addSubview(right);
    const auto file = output / "backends-side-by-side.png";
    const auto image = sheet->snapshotImage(1.0);
    if (!image || !gfx::PngEncoder::writeFile(*image, file)) {
        std::printf("could not write %s\n", file.c_str());
        return false;
    }
    std::printf("wrote %s (engine %s, Google Maps %s)\n", file.c_str(),
                engine.complete ? "complete" : "incomplete",
                google.complete ? "complete" : "incomplete");
    return engine.complete && google.complete;
}
