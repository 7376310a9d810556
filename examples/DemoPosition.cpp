/*
 * Walks a host position along level 0's main corridor through the public view and snapshots chosen
 * moments. The view loads level 0, the camera is set on the corridor's middle, and the global
 * accuracy-circle colour is swapped for the run and restored at the end. Each of the nine
 * positions is published, and the main run loop then settles for one second in all. Frames are
 * taken at the first, fifth and last positions after a full settle, and one is taken mid-move at
 * the third. Each frame checks that the marker and circle exist on the view's map.
 */
#include "DemoPosition.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

constexpr double kWindowWidth = 1024;
constexpr double kWindowHeight = 768;

// The sample building's south-west corner; positions are metres east and north of it.
const cl::LocationCoordinate2D kBuildingSouthWest{47.4, 8.5};
// The main corridor runs east-west along this line, from x = 4 m to x = 92 m.
constexpr double kCorridorY = 30.0;

// One walk point: metres east along the corridor and the accuracy value given to its location.
struct Step {
    double x;
    double accuracy;
};

// A level-0 location on the corridor line, x metres east, stamped with the main run loop's clock.
cl::LocationPtr corridorPosition(const Step& step) {
    const auto coordinate =
        tarnwick::LocalFrame(kBuildingSouthWest).toCoordinate({step.x, kCorridorY});
    return std::make_shared<const cl::Location>(coordinate, 0.0, step.accuracy, -1.0, -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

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

}  // namespace

bool showPositionWalk(const std::filesystem::path& output) {
    auto window = ui::Window::create({0, 0, kWindowWidth, kWindowHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kWindowWidth, kWindowHeight});
    window->addSubview(wendmoor);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatImage);

    std::printf("position: walking along the corridor of level 0\n");
    bool done = false;
    // False means the load could not start. done is set later by the callback and folded into
    // allShown, so a load that never finishes fails the demo.
    if (!wendmoor->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds,
                                            [&] { done = true; })) {
        std::printf("  level 0 could not be loaded\n");
        return false;
    }
    settle(1.0);
    // The whole corridor in view, and the circle in the position blue of the look.
    const auto centre = tarnwick::LocalFrame(kBuildingSouthWest).toCoordinate({48, kCorridorY});
    if (const auto adapter = wendmoor->mapViewWrapper()) {
        adapter->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(centre, 19.6));
    }
    // Saved before the override so the global can be put back before returning.
    const auto previousCircleColour = kQVLWendmoorAppearancePositionAccuracyCircleColor;
    QVLWendmoorAppearance::setPositionAccuracyCircleColorTo("1E88E5");
    settle(1.0);
    auto view = wendmoor->mapView();
    bool allShown = done && view;
    // The marker must exist, a circle must exist, and the marker must sit on the same map wrapper
    // the view uses. A marker on another map counts as not shown.
    auto shown = [&] {
        return view && view->positionMarker() && view->positionAccuracyCircle() &&
               view->positionMarker()->mapView() == view->mapViewWrapper();
    };

    // West to east, one position a second; the accuracy grows towards the east end.
    const Step walk[] = {{8, 5},  {18, 4}, {28, 3}, {38, 2.5}, {48, 2},
                         {58, 3}, {68, 4}, {78, 6}, {88, 9}};
    int frame = 0;
    for (std::size_t i = 0; i < std::size(walk); ++i) {
        // At the fifth point, x = 48 m, the same point that gets the centre-arrow frame.
        if (i == 4) {
            // The host starts giving the bearing: the dot becomes an arrow facing east.
            wendmoor->setUseDeviceCompassForBearing(false);
            wendmoor->setCompassBearing(90.0);
        }
        wendmoor->publishPositionUpdate(corridorPosition(walk[i]));
        // The third point, x = 28, is caught after 0.45 s. Another 0.55 s then keeps the
        // one-second pace.
        if (i == 2) {
            settle(0.45);  // halfway through the move from the previous position
            allShown &= shown();
            writeFrame(*window, output / ("position-" + std::to_string(++frame) + "-moving.png"));
            settle(0.55);
            continue;
        }
        settle(1.0);
        // Full-settle frames at the first, fifth and last points (8 m, 48 m and 88 m) become
        // frames 1, 3 and 4.
        if (i == 0 || i == 4 || i == 8) {
            allShown &= shown();
            const char* name = i == 0 ? "west-end-dot" : i == 4 ? "centre-arrow" : "east-end";
            writeFrame(*window,
                       output / ("position-" + std::to_string(++frame) + "-" + name + ".png"));
        }
    }
    std::printf("  marker and circle %s\n", allShown ? "shown on every frame" : "missing");
    // Restores the colour saved before the run.
    kQVLWendmoorAppearancePositionAccuracyCircleColor = previousCircleColour;
    wendmoor->removeFromSuperview();
    settle(0.1);
    return allShown;
}
