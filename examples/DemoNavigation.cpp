#include "DemoNavigation.h"

#include "DemoClock.h"
#include "DemoFrames.h"
#include "DemoFraming.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationBottomView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationTopView.h"

namespace {

const cl::LocationCoordinate2D kBuildingSouthWest{47.4, 8.5};

cl::LocationPtr buildingPosition(double x, double y, double level) {
    const auto coordinate = tarnwick::LocalFrame(kBuildingSouthWest).toCoordinate({x, y});
    return std::make_shared<const cl::Location>(coordinate, level, 3.0, -1.0, -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

cl::LocationPtr positionOfStep(const TWSDKNavigationRouteStepPtr& step) {
    const auto start = step->routeStepStartLocation();
    return std::make_shared<const cl::Location>(start.coordinate(), start.altitude(), 3.0, -1.0,
                                                -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

// The location on that level of the venue of that name, else the first venue location on
// the level.
TWGenericModelSQLitePtr venueLocationOnLevel(std::int64_t level, const std::string& name) {
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        return nullptr;
    }
    TWGenericModelSQLitePtr first;
    for (const auto& location :
         TWSDKModelStore::modelsForType(modelClass->modelTypeVenueLocation(), nullptr,
                                        kTWSDKModelStoreUseCurrentRootScopeId)) {
        if (location->venueLocationLevelNumber() == level &&
            !location->venueLocationTypedGeoPoints().empty() && !location->venueName().empty()) {
            if (location->venueName() == name) {
                return location;
            }
            first = first ? first : location;
        }
    }
    return first;
}

// The host keeps the whole floor in view rather than following the user.
void frameWholeFloor(QVLWendmoor& wendmoor) {
    demoFrameLevelPlan(wendmoor);
    DemoClock::run(0.6);
}

// What the frame shows, printed for whoever runs the demo.
bool describe(const QVLWendmoor& wendmoor, const char* when) {
    const auto view = wendmoor.mapView();
    if (!view) {
        return false;
    }
    std::size_t lines = 0;
    std::size_t markers = 0;
    for (const auto& overlay : view->overlaysInSet(kQVLCurrentNavigationRoutesSet)) {
        (std::dynamic_pointer_cast<QVLIndoorMapSDKPolylineWrapper>(overlay) ? lines : markers)++;
    }
    const auto banner = view->turnByTurnTopView();
    const auto bar = view->navigationBottomView();
    const bool bannerShown = banner && !banner->isHidden();
    const bool barShown = bar && !bar->isHidden();
    std::printf("  %s: level %lld, %zu route lines, %zu route markers, banner %s, bar %s\n", when,
                static_cast<long long>(view->currentLevelNumber()), lines, markers,
                bannerShown ? "shown" : "hidden", barShown ? "shown" : "hidden");
    return lines > 0 && markers > 0 && bannerShown && barShown;
}

}  // namespace

bool showNavigationToVenue(DemoFrames& frames) {
    std::printf("navigation: from level 0 to a venue on level 2\n");
    // Across the corridor from the top of the west stairs: on level 2 the route turns
    // left into the corridor and then right to the door, so the banner's two rows differ.
    const auto venue = venueLocationOnLevel(2, "Frost Gelato");
    if (!venue) {
        std::printf("  no venue on level 2\n");
        return false;
    }
    auto window = ui::Window::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    window->addSubview(wendmoor);
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatImage);
    wendmoor->setDisplayTurnByTurnDisplay(true);
    wendmoor->setDisplayNavigationDisplay(true);
    wendmoor->setImmediateLevelSwitch(true);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor->setEnableLevelSwitcher(true);
    bool shown = false;
    wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(false, true, 0, [&] { shown = true; });
    DemoClock::runUntil([&] { return shown; });
    DemoClock::run(0.5);

    // The host names the venue, then its positioning reports the user in the west corridor.
    wendmoor->setNavigationTargetVenueLocation(venue);
    wendmoor->publishPositionUpdate(buildingPosition(10, 30, 0));
    DemoClock::run(1.0);
    frameWholeFloor(*wendmoor);
    std::printf("  to \"%s\"\n", venue->venueName().c_str());
    bool ok = describe(*wendmoor, "level 0");
    frames.write(*window, "navigation-1-route-level0",
                 "Navigation: the route from the west corridor to \"" + venue->venueName() +
                     "\" on level 2, with the turn-by-turn banner and the summary bar");

    // Walking on along the route, halfway to the level change.
    const auto view = wendmoor->mapView();
    const auto route = view ? view->lastCalculatedNavigationRoute() : std::nullopt;
    if (!route || route->empty()) {
        std::printf("  no route\n");
        return false;
    }
    std::size_t firstOnTarget = 0;
    while (firstOnTarget < route->size() &&
           (*route)[firstOnTarget]->routeStepStartLocation().altitude() != 2.0) {
        ++firstOnTarget;
    }
    if (firstOnTarget > 2) {
        wendmoor->publishPositionUpdate(positionOfStep((*route)[firstOnTarget / 2]));
        DemoClock::run(1.0);
        frameWholeFloor(*wendmoor);
        ok &= describe(*wendmoor, "on the way");
        frames.write(*window, "navigation-2-on-the-way",
                     "Navigation: on the way, the banner shows the next turn");
    }

    // Up the stairs: the next position is on level 2; the map follows and the route of
    // level 2 is drawn once the level is loaded.
    if (firstOnTarget < route->size()) {
        // The view follows the user again, and with the user to the new level.
        wendmoor->setMapViewScrollingState(QVLWendmoorScrollingStateFollow);
        wendmoor->publishPositionUpdate(positionOfStep((*route)[firstOnTarget]));
        DemoClock::run(2.0);
        frameWholeFloor(*wendmoor);
        ok &= describe(*wendmoor, "after the switch");
        frames.write(*window, "navigation-3-route-level2",
                     "Navigation: up the stairs, the map follows to level 2 and draws its part "
                     "of the route");
    }
    std::printf("  route, panels and markers %s\n", ok ? "shown on every frame" : "missing");
    wendmoor->setPossibleNavigationTargetLocations({});
    wendmoor->removeFromSuperview();
    DemoClock::run(0.6);
    return ok;
}
