#include <cstdio>
#include <filesystem>
#include <string>

#include "BackendsSideBySideDemo.h"
#include "DemoElements.h"
#include "DemoLevels.h"
#include "DemoMarkers.h"
#include "DemoNavigation.h"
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
#include "Platform/gfx/PngEncoder.h"
#include "Platform/gfx/TextStyle.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

// Demo host: shows the sample building end to end and writes PNG frames into the
// folder given as first argument.
//
// It reaches the map engine as a host does, by class name through the registry, shows a
// level plan between its corners in an engine view of 1024 x 768 points, moves the
// camera (zoom, rotation, tilt) and writes a frame after each step.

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

constexpr double kViewWidth = 1024;
constexpr double kViewHeight = 768;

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

class FrameWriter {
  public:
    FrameWriter(std::filesystem::path folder, ui::WindowPtr window)
        : folder_(std::move(folder)), window_(std::move(window)) {}

    void write(const std::string& name) {
        auto image = window_->snapshotImage(1.0);
        auto path = folder_ / (std::to_string(++count_) + "-" + name + ".png");
        if (image && gfx::PngEncoder::writeFile(*image, path)) {
            std::printf("wrote %s\n", path.c_str());
        } else {
            std::printf("could not write %s\n", path.c_str());
        }
    }

  private:
    std::filesystem::path folder_;
    ui::WindowPtr window_;
    int count_ = 0;
};

void settle(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

// One frame with the building's side view under the map: the side view follows the
// engine's camera and shows the user's position on the displayed level.
void showSideview(const std::filesystem::path& output,
                  const std::shared_ptr<QuorvelMapEngine>& map) {
    auto building = SideviewDemoBuilding::sample();
    building.southLatitude = kSouthWest.latitude;
    building.northLatitude = kNorthEast.latitude;
    building.westLongitude = kSouthWest.longitude;
    building.eastLongitude = kNorthEast.longitude;
    auto files = writeSideviewDemoFiles(output, building);
    if (!files) {
        std::fprintf(stderr, "Side view files could not be written\n");
        return;
    }
    SideviewDemoScene scene;
    scene.engine = map;
    scene.displayedLevel = 0;
    scene.userPosition = kCentre;
    scene.userLevel = 0;
    std::string error;
    auto frame = output / "map-with-sideview.png";
    if (writeSideviewDemoFrame(frame, *files, scene, &error)) {
        std::printf("wrote %s\n", frame.c_str());
    } else {
        std::fprintf(stderr, "Side view frame not written: %s\n", error.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path output = argc > 1 ? argv[1] : "demo-output";
    std::filesystem::create_directories(output);
    if (!loadSampleBuilding()) {
        return 1;
    }
    ui::Screen::main().setScale(1.0);

    auto factory = QuorvelMapEngineFactory::lookup();
    if (!factory) {
        std::printf("The map engine is not available.\n");
        return 1;
    }
    auto window = ui::Window::create({0, 0, kViewWidth, kViewHeight});
    auto map = factory->createMap();
    auto logger = std::make_shared<EventLogger>();
    map->setDelegate(logger);
    map->view()->setFrame({0, 0, kViewWidth, kViewHeight});
    window->addSubview(map->view());
    FrameWriter frames(output, window);

    // The plan is the first element: it centres the camera and picks the first zoom.
    auto plan = factory->createLevelPlanNodeWith(drawLevelPlan(), kSouthWest, kNorthEast);
    plan->setMap(map);
    settle(0.1);
    frames.write("plan-first-camera");
    showDemoElements(*factory, map, kSouthWest, kNorthEast,
                     [&](const std::string& name) { frames.write(name); });

    auto move = [&](double rotation, double tilt, float zoom, const char* name) {
        std::printf("%s\n", name);
        map->setCamera(QuorvelMapEngineCamera::create(kCentre, rotation, tilt, zoom), true);
        settle(0.1);
        frames.write(std::string(name) + "-midway");
        settle(0.2);
        frames.write(name);
    };
    move(0, 0, 19.2f, "whole-plan");
    move(0, 0, 20.2f, "zoomed-in");
    move(35, 0, 19.5f, "rotated");
    move(35, 45, 19.5f, "tilted");
    move(-70, 55, 19.0f, "turned-and-steep");
    move(0, 0, 19.2f, "north-up-again");
    showSideview(output, map);

    auto corner = map->projection()->topLeftCoordinate();
    std::printf("top left of the last frame: %.6f, %.6f\n", corner.latitude, corner.longitude);
    showMBTilesLevelPlan(output);
    showUrlTileLayer(output);
    showWendmoorLevels(output);
    showWendmoorMarkers(output);
    showPositionWalk(output);
    showNavigationToVenue(output);
    showGoogleMapsBackend(output);
    showSampleBuildingOnBothBackends(output);
    std::printf("Demo frames written to %s\n", output.c_str());
    return 0;
}
