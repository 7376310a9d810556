#include "DemoPosition.h"

#include "DemoClock.h"
#include "DemoFrames.h"
#include "DemoFraming.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

// The sample building's south-west corner; positions are metres east and north of it.
const cl::LocationCoordinate2D kBuildingSouthWest{47.4, 8.5};
// The main corridor runs east-west along this line, from x = 4 m to x = 92 m.
constexpr double kCorridorY = 30.0;

struct Step {
    double x;
    double accuracy;
};

cl::LocationPtr corridorPosition(const Step& step) {
    const auto coordinate =
        tarnwick::LocalFrame(kBuildingSouthWest).toCoordinate({step.x, kCorridorY});
    return std::make_shared<const cl::Location>(coordinate, 0.0, step.accuracy, -1.0, -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

}  // namespace

bool showPositionWalk(DemoFrames& frames) {
    auto window = ui::Window::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    window->addSubview(wendmoor);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatImage);

    std::printf("position: walking along the corridor of level 0\n");
    bool done = false;
    if (!wendmoor->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds,
                                            [&] { done = true; })) {
        std::printf("  level 0 could not be loaded\n");
        return false;
    }
    DemoClock::runUntil([&] { return done; });
    // The plan fitted into the view stays in view (the camera does not follow the user),
    // and the circle in the position blue of the look.
    wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    const auto previousCircleColour = kQVLWendmoorAppearancePositionAccuracyCircleColor;
    QVLWendmoorAppearance::setPositionAccuracyCircleColorTo("1E88E5");
    DemoClock::run(1.0);
    auto view = wendmoor->mapView();
    bool allShown = done && view;
    auto shown = [&] {
        return view && view->positionMarker() && view->positionAccuracyCircle() &&
               view->positionMarker()->mapView() == view->mapViewWrapper();
    };

    // West to east, one position a second; the accuracy grows towards the east end.
    const Step walk[] = {{8, 5}, {28, 3}, {48, 2}, {68, 4}, {88, 9}};
    int frame = 0;
    for (std::size_t i = 0; i < std::size(walk); ++i) {
        if (i == 2) {
            // The host starts giving the bearing: the dot becomes an arrow facing east.
            wendmoor->setUseDeviceCompassForBearing(false);
            wendmoor->setCompassBearing(90.0);
        }
        wendmoor->publishPositionUpdate(corridorPosition(walk[i]));
        if (i == 1) {
            DemoClock::run(0.45);  // halfway through the move from the previous position
            allShown &= shown();
            frames.write(*window, "position-" + std::to_string(++frame) + "-moving",
                         "Position: the dot halfway along its animated move to the next fix");
            DemoClock::run(0.55);
            continue;
        }
        DemoClock::run(1.0);
        if (i == 0 || i == 2 || i == 4) {
            allShown &= shown();
            const char* name = i == 0 ? "west-end-dot" : i == 2 ? "centre-arrow" : "east-end";
            const char* caption =
                i == 0   ? "Position: a dot with its accuracy circle at the corridor's west end"
                : i == 2 ? "Position: the host gives a bearing, the dot becomes an arrow facing "
                           "east"
                         : "Position: at the east end, the accuracy circle grown to 9 m";
            frames.write(*window, "position-" + std::to_string(++frame) + "-" + name, caption);
        }
    }
    std::printf("  marker and circle %s\n", allShown ? "shown on every frame" : "missing");
    kQVLWendmoorAppearancePositionAccuracyCircleColor = previousCircleColour;
    wendmoor->removeFromSuperview();
    DemoClock::run(0.1);
    return allShown;
}
