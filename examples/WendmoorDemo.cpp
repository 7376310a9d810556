#include <cstdio>
#include <filesystem>
#include <string>

#include "BackendsSideBySideDemo.h"
#include "DemoClock.h"
#include "DemoElements.h"
#include "DemoFrames.h"
#include "DemoLevels.h"
#include "DemoMarkers.h"
#include "DemoNavigation.h"
#include "DemoOptions.h"
#include "DemoPosition.h"
#include "DemoTiles.h"
#include "GoogleMapsDemo.h"
#include "MBTilesLevelPlanDemo.h"
#include "SideviewDemo.h"

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/TextStyle.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

// Demo host: shows the sample building end to end and writes PNG frames, with index.html
// to look at them, into the folder given with --out (or as the only argument).
//
// It reaches the map engine as a host does, by class name through the registry, shows a
// level plan between its corners in an engine view, moves the camera (zoom, rotation,
// tilt) and writes a frame after each step; then it shows the sample building through the
// public view. Time runs on the run loop's virtual clock (see DemoClock).

namespace {

// Loads the sample building into the outside platform, as a host would load its venue,
// so that the view shows it. Answers whether it could.
bool loadSampleBuilding() {
    auto file = tarnwick::sampleBuildingVenueFile();
    auto result = tarnwick::Controller::shared()->loadVenueFile(file);
    if (!result) {
        std::fprintf(stderr, "Sample building not loaded: %s\n", result.error.c_str());
        return false;
    }
    auto count = [](const char* type) {
        return TWSDKModelStore::modelsForType(type, nullptr, kTWSDKModelStoreUseCurrentRootScopeId)
            .size();
    };
    std::printf("Sample building %s: %zu levels, %zu venues\n", file.c_str(), count("level"),
                count("venue"));
    return true;
}

// The engine's scale grows with its view's height, while the plan's first zoom fits the
// plan as a map of 256 points per tile would show it: on a view about 590 points high
// both agree, so the first frame shows the whole plan. The view has the plan's shape.
constexpr double kViewWidth = 864;
constexpr double kViewHeight = 576;

// The sample level: about 120 m east-west and 80 m north-south.
const cl::LocationCoordinate2D kSouthWest{48.137000, 11.575000};
const cl::LocationCoordinate2D kNorthEast{48.137719, 11.576615};
const cl::LocationCoordinate2D kCentre{(kSouthWest.latitude + kNorthEast.latitude) / 2,
                                       (kSouthWest.longitude + kNorthEast.longitude) / 2};

struct Room {
    cg::Rect rect;
    cg::Color fill;
    const char* name;
};

// The floor plan picture of the sample level, drawn here: north at the top.
gfx::ImagePtr drawLevelPlan() {
    const cg::Size size{1200, 800};
    gfx::ImageContext context(size, true, 1.0);
    context.setFillColor(cg::Color::rgba(0.96, 0.94, 0.89));
    context.fillRect({0, 0, size.width, size.height});

    const Room rooms[] = {
        {{40, 40, 340, 300}, cg::Color::rgba(0.72, 0.84, 0.95), "Hall A"},
        {{400, 40, 380, 300}, cg::Color::rgba(0.80, 0.92, 0.78), "Cafeteria"},
        {{800, 40, 360, 300}, cg::Color::rgba(0.98, 0.83, 0.70), "Library"},
        {{40, 460, 240, 300}, cg::Color::rgba(0.91, 0.78, 0.92), "Lab 1"},
        {{300, 460, 240, 300}, cg::Color::rgba(0.91, 0.78, 0.92), "Lab 2"},
        {{560, 460, 300, 300}, cg::Color::rgba(0.99, 0.93, 0.62), "Auditorium"},
        {{880, 460, 280, 300}, cg::Color::rgba(0.78, 0.90, 0.90), "Offices"},
    };
    gfx::TextStyle label;
    label.font = gfx::Font::boldSystemFont(34);
    label.color = cg::Color::rgba(0.15, 0.15, 0.2);
    label.alignment = gfx::TextAlignment::Center;
    for (const Room& room : rooms) {
        context.setFillColor(room.fill);
        context.fillRect(room.rect);
        context.setStrokeColor(cg::Color::rgba(0.25, 0.25, 0.3));
        context.setLineWidth(8);
        context.strokeRect(room.rect);
        cg::Rect text{room.rect.origin.x, room.rect.midY() - 22, room.rect.size.width, 50};
        context.drawText(room.name, text, label);
    }

    // The corridor between the two rows, and the outer wall.
    gfx::TextStyle corridor = label;
    corridor.font = gfx::Font::systemFont(28);
    context.drawText("Main corridor", cg::Rect{0, 382, size.width, 40}, corridor);
    context.setStrokeColor(cg::Color::rgba(0.1, 0.1, 0.12));
    context.setLineWidth(16);
    context.strokeRect({8, 8, size.width - 16, size.height - 16});

    // A north arrow in the corridor's west end.
    cg::Path arrow;
    arrow.moveTo({60, 430});
    arrow.lineTo({80, 380});
    arrow.lineTo({100, 430});
    arrow.close();
    context.setFillColor(cg::Color::rgba(0.8, 0.1, 0.1));
    context.fillPath(arrow);
    return context.makeImage();
}

// Prints the camera events the engine reports.
class EventLogger : public QuorvelMapEngineDelegate {
  public:
    void mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& camera) override {
        std::printf("  camera at rest: zoom %.2f, rotation %.1f, tilt %.1f\n", camera->zoom(),
                    camera->rotation(), camera->viewingAngle());
    }
};

// One frame with the building's side view under the map: the side view follows the
// engine's camera and shows the user's position on the displayed level.
bool showSideview(DemoFrames& frames, const std::shared_ptr<QuorvelMapEngine>& map,
                  float wholePlanZoom) {
    // Closer in over the east part of the plan, so that the side view marks a part of the
    // building.
    const cl::LocationCoordinate2D east{
        kCentre.latitude,
        kSouthWest.longitude + 0.7 * (kNorthEast.longitude - kSouthWest.longitude)};
    map->setCamera(QuorvelMapEngineCamera::create(east, 0, 0, wholePlanZoom + 1), false);
    DemoClock::run(0.3);

    auto building = SideviewDemoBuilding::sample();
    building.southLatitude = kSouthWest.latitude;
    building.northLatitude = kNorthEast.latitude;
    building.westLongitude = kSouthWest.longitude;
    building.eastLongitude = kNorthEast.longitude;
    auto files = writeSideviewDemoFiles(frames.folder(), building);
    if (!files) {
        std::fprintf(stderr, "Side view files could not be written\n");
        return false;
    }
    SideviewDemoScene scene;
    scene.engine = map;
    scene.displayedLevel = 0;
    scene.userPosition = east;
    scene.userLevel = 0;
    std::string error;
    const std::string file = "map-with-sideview.png";
    if (!writeSideviewDemoFrame(frames.folder() / file, *files, scene, &error)) {
        std::fprintf(stderr, "Side view frame not written: %s\n", error.c_str());
        return false;
    }
    std::printf("wrote %s\n", (frames.folder() / file).c_str());
    frames.add(file,
               "Side view under the map: the red box marks what the camera sees on the "
               "ground floor, the blue strip at the top its east-west extent, the dot the "
               "user");
    return true;
}

// The demo's own plan on a bare engine view: the first camera, the map elements, then
// camera moves with a frame midway and one at rest. Answers whether the engine was there.
bool showEngineCameraMoves(DemoFrames& frames) {
    auto factory = QuorvelMapEngineFactory::lookup();
    if (!factory) {
        std::printf("The map engine is not available.\n");
        return false;
    }
    auto window = ui::Window::create({0, 0, kViewWidth, kViewHeight});
    auto map = factory->createMap();
    auto logger = std::make_shared<EventLogger>();
    map->setDelegate(logger);
    map->view()->setFrame({0, 0, kViewWidth, kViewHeight});
    window->addSubview(map->view());
    int number = 0;
    auto write = [&](const std::string& name, const std::string& caption) {
        frames.write(*window, std::to_string(++number) + "-" + name, caption);
    };

    // The plan is the first element: it centres the camera and picks the first zoom.
    auto plan = factory->createLevelPlanNodeWith(drawLevelPlan(), kSouthWest, kNorthEast);
    plan->setMap(map);
    DemoClock::run(0.1);
    write("plan-first-camera",
          "Engine: the first camera, centred on the plan at the zoom that fits it into the "
          "view");
    const float wholePlanZoom = map->camera() ? map->camera()->zoom() : 19.5f;
    showDemoElements(*factory, map, kSouthWest, kNorthEast, write);

    auto move = [&](double rotation, double tilt, float zoom, const char* name,
                    const std::string& caption) {
        std::printf("%s\n", name);
        map->setCamera(QuorvelMapEngineCamera::create(kCentre, rotation, tilt, zoom), true);
        DemoClock::run(0.1);
        write(std::string(name) + "-midway", caption + ", a third of the way there");
        DemoClock::run(0.2);
        write(name, caption);
    };
    move(0, 0, wholePlanZoom, "whole-plan", "Engine: back to the whole plan, north up");
    move(0, 0, wholePlanZoom + 1, "zoomed-in", "Engine: one zoom level closer");
    move(35, 0, wholePlanZoom + 0.2f, "rotated", "Engine: the map turned by 35 degrees");
    move(35, 45, wholePlanZoom + 0.2f, "tilted", "Engine: turned and tilted by 45 degrees");
    move(-70, 55, wholePlanZoom - 0.2f, "turned-and-steep",
         "Engine: turned the other way, tilted as far as the engine allows (55 degrees)");
    move(0, 0, wholePlanZoom, "north-up-again", "Engine: north up over the whole plan again");
    bool shown = showSideview(frames, map, wholePlanZoom);

    auto corner = map->projection()->topLeftCoordinate();
    std::printf("top left of the last frame: %.6f, %.6f\n", corner.latitude, corner.longitude);
    map->view()->removeFromSuperview();
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    const auto options = DemoOptions::parse({argv + 1, argv + argc});
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), options.error.c_str(),
                     DemoOptions::usage(program).c_str());
        return 2;
    }
    if (options.showHelp) {
        std::printf("%s", DemoOptions::usage(program).c_str());
        return 0;
    }
    std::error_code error;
    std::filesystem::create_directories(options.output, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", program.c_str(), options.output.c_str(),
                     error.message().c_str());
        return 1;
    }
    DemoClock::start();
    if (!loadSampleBuilding()) {
        return 1;
    }
    ui::Screen::main().setScale(1.0);

    DemoFrames frames(options.output);
    bool allShown = showEngineCameraMoves(frames);
    allShown &= showMBTilesLevelPlan(frames);
    allShown &= showUrlTileLayer(frames);
    allShown &= showWendmoorLevels(frames);
    allShown &= showWendmoorMarkers(frames);
    allShown &= showPositionWalk(frames);
    allShown &= showNavigationToVenue(frames);
    allShown &= showGoogleMapsBackend(frames);
    allShown &= showSampleBuildingOnBothBackends(frames);
    if (!frames.writeIndex()) {
        std::fprintf(stderr, "%s: cannot write %s\n", program.c_str(),
                     (options.output / "index.html").c_str());
        return 1;
    }
    std::printf("%zu demo frames and index.html written to %s (%.1f s on the virtual clock)\n",
                frames.count(), options.output.c_str(), dispatch::RunLoop::main().now());
    if (!allShown || frames.failures() > 0) {
        std::fprintf(stderr, "%s: some parts of the demo did not show everything (see above)\n",
                     program.c_str());
        return 1;
    }
    return 0;
}
