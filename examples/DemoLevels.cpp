#include "DemoLevels.h"

#include "DemoLoopbackServer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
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

constexpr double kWindowWidth = 1024;
constexpr double kWindowHeight = 768;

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

  private:
    void serve(const httplib::Request& request, httplib::Response& response) const {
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

void settle(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

void writeFrame(ui::Window& window, const std::filesystem::path& file) {
    auto image = window.snapshotImage(1.0);
    if (image && gfx::PngEncoder::writeFile(*image, file)) {
        std::printf("wrote %s\n", file.c_str());
    } else {
        std::printf("could not write %s\n", file.c_str());
    }
}

// Runs the loop until `done` or a few seconds have passed.
bool waitFor(const bool& done) {
    for (int step = 0; step < 100 && !done; ++step) {
        settle(0.05);
    }
    return done;
}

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

bool showWendmoorLevels(const std::filesystem::path& output) {
    auto window = ui::Window::create({0, 0, kWindowWidth, kWindowHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kWindowWidth, kWindowHeight});
    window->addSubview(wendmoor);
    auto logger = std::make_shared<LevelLogger>();
    wendmoor->setQuorvelMapViewDelegate(logger);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    bool allShown = true;

    // Level 0 as a picture: the level list comes first, then its default level.
    std::printf("levels: level 0 as a picture plan\n");
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatImage);
    wendmoor->setEnableLevelSwitcher(true);  // the built-in switcher at the right edge
    bool done = false;
    wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(true, true, 0, [&] { done = true; });
    allShown &= waitFor(done);
    settle(0.5);
    std::printf("  %zu levels listed; level %lld shown\n", wendmoor->levels().size(),
                static_cast<long long>(wendmoor->currentLevelNumber()));
    // The position and navigation layers mark their levels through the core's operations.
    if (auto internal = wendmoor->mapView()) {
        internal->setCurrentPositionLevelForLevelSwitcher(1);
        internal->setNavigationTargetLevelForLevelSwitcher(-1);
    }
    settle(0.5);
    writeFrame(*window, output / "levels-1-level-0-picture.png");

    // Level 1 from the building's MBTiles file, keeping the camera.
    std::printf("levels: level 1 as MBTiles tiles\n");
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatTilesFile);
    done = false;
    allShown &= wendmoor->loadLevelWithLevelNumber(1, QVLLevelPlanFittingBehaviourKeepCamera,
                                                   [&] { done = true; });
    allShown &= waitFor(done);
    settle(2.5);  // tile checks and deliveries
    writeFrame(*window, output / "levels-2-level-1-mbtiles.png");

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
    allShown &= waitFor(done);
    settle(2.5);
    writeFrame(*window, output / "levels-3-level-2-url-tiles.png");
    wendmoor->removeFromSuperview();
    settle(0.1);
    return allShown;
}
