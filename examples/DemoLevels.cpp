#include "DemoLevels.h"

#include "DemoClock.h"
#include "DemoFrames.h"
#include "DemoFraming.h"
#include "DemoLoopbackServer.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView+LevelChange.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

// Serves "/tiles/<level>/<zoom>/<x>/<y>.png" from the sample building's tile folder on
// 127.0.0.1 at a free port, for the life of the object. Rows are counted from the south,
// as the building's tile folders and URL patterns count them.
class LoopbackTileFolderServer {
  public:
    explicit LoopbackTileFolderServer(std::filesystem::path tilesFolder)
        : tilesFolder_(std::move(tilesFolder)),
          server_(R"(/tiles/([a-z0-9-]+)/(\d+)/(\d+)/(\d+)\.png)",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      serve(request, response);
                  }) {}

    bool isRunning() const { return server_.isRunning(); }
    std::string urlPattern(const std::string& level) const {
        return server_.url("/tiles/" + level + "/%zoom%/%x%/%y%.png");
    }
    long requests() const { return requests_.load(); }

  private:
    void serve(const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        // The pattern admits only plain names and digits: no way out of the folder.
        auto file = tilesFolder_ / request.matches[1].str() / request.matches[2].str() /
                    request.matches[3].str() / (request.matches[4].str() + ".png");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            response.status = 404;
            return;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        response.set_content(bytes, "image/png");
    }

    std::filesystem::path tilesFolder_;
    std::atomic<long> requests_{0};
    // Last: it stops (and so stops calling serve()) before the members above go.
    DemoLoopbackServer server_;
};

// Prints the level changes the view reports to its host.
class LevelLogger : public QVLWendmoorDelegate {
  public:
    bool respondsToDetectedLevelChangeToNewLevel() const override { return true; }
    void detectedLevelChangeToNewLevel(std::int64_t level) override {
        std::printf("  host told: level %lld\n", static_cast<long long>(level));
    }
};

// The platform's level model of a number, or null.
TWGenericModelSQLitePtr platformLevel(std::int64_t number) {
    auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        return nullptr;
    }
    for (const auto& level : TWSDKModelStore::modelsForType(
             modelClass->modelTypeLevel(), nullptr, kTWSDKModelStoreUseCurrentRootScopeId)) {
        if (level && level->levelNumber() == number) {
            return level;
        }
    }
    return nullptr;
}

}  // namespace

bool showWendmoorLevels(DemoFrames& frames) {
    auto window = ui::Window::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    window->addSubview(wendmoor);
    auto logger = std::make_shared<LevelLogger>();
    wendmoor->setQuorvelMapViewDelegate(logger);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    bool allShown = true;

    // Level 0 as a picture: the level list comes first, then its default level. The
    // built-in switcher at the right edge is a narrow column: it shows level numbers.
    std::printf("levels: level 0 as a picture plan\n");
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatImage);
    wendmoor->setEnableLevelSwitcher(true);
    bool done = false;
    wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(false, true, 0, [&] { done = true; });
    allShown &= DemoClock::runUntil([&] { return done; });
    DemoClock::run(0.5);
    std::printf("  %zu levels listed; level %lld shown\n", wendmoor->levels().size(),
                static_cast<long long>(wendmoor->currentLevelNumber()));
    // The position and navigation layers mark their levels through the core's operations.
    if (auto internal = wendmoor->mapView()) {
        internal->setCurrentPositionLevelForLevelSwitcher(1);
        internal->setNavigationTargetLevelForLevelSwitcher(-1);
    }
    DemoClock::run(0.5);
    frames.write(*window, "levels-1-level-0-picture",
                 "Public view: the ground floor as a picture plan; the level switcher marks "
                 "level 1 (the user) and level -1 (the navigation target)");

    // Level 1 from the building's MBTiles file, keeping the camera.
    std::printf("levels: level 1 as MBTiles tiles\n");
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatTilesFile);
    done = false;
    allShown &= wendmoor->loadLevelWithLevelNumber(1, QVLLevelPlanFittingBehaviourKeepCamera,
                                                   [&] { done = true; });
    allShown &= DemoClock::runUntil([&] { return done; });
    DemoClock::runWithLoads(1.2);  // a tile check and its deliveries
    frames.write(*window, "levels-2-level-1-mbtiles",
                 "Public view: the first floor from the building's MBTiles file, the camera "
                 "kept");

    // Level 2 as URL tiles from the loopback server.
    std::printf("levels: level 2 as URL tiles from a loopback server\n");
    LoopbackTileFolderServer server(tarnwick::sampleBuildingVenueFile().parent_path() / "tiles");
    auto level = platformLevel(2);
    if (!server.isRunning() || !level || !level->levelPlan()) {
        std::printf("  no loopback server or no level 2\n");
        return false;
    }
    auto plan = level->levelPlan();
    auto model = QVLWendmoorLevelPlanChangeTilesUrlModel::create();
    model->setLevelNumber(2);
    model->setSouthWestLevelPlanCoordinate(
        {plan->levelPlanSouthWestLatitude(), plan->levelPlanSouthWestLongitude()});
    model->setNorthEastLevelPlanCoordinate(
        {plan->levelPlanNorthEastLatitude(), plan->levelPlanNorthEastLongitude()});
    model->setTileUrlConstructor(QVLLevelTileUrlConstructor(server.urlPattern("level-2")));
    done = false;
    wendmoor->setLevelPlanWithLevelPlanChangeModel(model, [&] { done = true; });
    allShown &= DemoClock::runUntil([&] { return done; });
    DemoClock::runWithLoads(1.2);
    DemoClock::waitUntilSteady([&] { return server.requests(); });
    DemoClock::run(0.3);
    frames.write(*window, "levels-3-level-2-url-tiles",
                 "Public view: the second floor as URL tiles from a loopback tile server");
    std::printf("  %ld tiles asked of the loopback server\n", server.requests());
    wendmoor->removeFromSuperview();
    DemoClock::run(0.1);
    return allShown;
}
