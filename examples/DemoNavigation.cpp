/*
 * Drives a navigation run through the public view in a window. It finds a venue location on level
 * 2 in the model store and sets it as the navigation target. It then publishes host positions,
 * built in the building's local metre frame or taken from the calculated route's steps. After each
 * position the main run loop turns for a while, then the demo counts route overlays, checks the
 * top and bottom panels and snapshots the window to a PNG. The order matters: levels and camera
 * come first, the target is set before the first position, and the route is read only after that
 * position has settled.
 */
#include "DemoNavigation.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationBottomView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationTopView.h"

namespace {

constexpr double kWindowWidth = 1024;
constexpr double kWindowHeight = 768;
const cl::LocationCoordinate2D kBuildingSouthWest{47.4, 8.5};

// Turns metres east (x) and north (y) of the south-west corner into a location on the given level,
// with 3.0 in the accuracy slot, -1 in the three slots after it, and a timestamp from the main run
// loop's wall clock.
cl::LocationPtr buildingPosition(double x, double y, double level) {
    const auto coordinate = tarnwick::LocalFrame(kBuildingSouthWest).toCoordinate({x, y});
    return std::make_shared<const cl::Location>(coordinate, level, 3.0, -1.0, -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

// Places the position at the start of a route step, passing the step's start altitude in the slot
// where buildingPosition passes the level number.
cl::LocationPtr positionOfStep(const TWSDKNavigationRouteStepPtr& step) {
    const auto start = step->routeStepStartLocation();
    return std::make_shared<const cl::Location>(start.coordinate(), start.altitude(), 3.0, -1.0,
                                                -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

// Lets work queued on the main run loop proceed for the given seconds before the next step or
// snapshot.
void settle(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

// Snapshots the window at scale 1 and writes it as PNG. A failed snapshot or write only prints a
// message, so a missing file does not change the demo's result.
void writeFrame(ui::Window& window, const std::filesystem::path& file) {
    auto image = window.snapshotImage(1.0);
    if (image && gfx::PngEncoder::writeFile(*image, file)) {
        std::printf("wrote %s\n", file.c_str());
    } else {
        std::printf("could not write %s\n", file.c_str());
    }
}

// A venue location of the sample building on that level.
TWGenericModelSQLitePtr venueLocationOnLevel(std::int64_t level) {
    // Without the published model class there is nothing to query, so there is no venue.
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        return nullptr;
    }
    for (const auto& location :
         TWSDKModelStore::modelsForType(modelClass->modelTypeVenueLocation(), nullptr,
                                        kTWSDKModelStoreUseCurrentRootScopeId)) {
        // A location qualifies only on the wanted level, with at least one typed geo point and a
        // non-empty name. The first match in the store's order wins.
        if (location->venueLocationLevelNumber() == level &&
            !location->venueLocationTypedGeoPoints().empty() && !location->venueName().empty()) {
            return location;
        }
    }
    return nullptr;
}

// What the frame shows, printed for whoever runs the demo.
bool describe(const QVLWendmoor& wendmoor, const char* when) {
    const auto view = wendmoor.mapView();
    if (!view) {
        return false;
    }
    std::size_t lines = 0;
    std::size_t markers = 0;
    // Each overlay in the current-routes set that is a polyline wrapper counts as a route line,
    // and every other overlay counts as a marker. For example, two line pieces and one
    // level-change marker give 2 lines and 1 marker.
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
    // True only when the frame has at least one line, at least one marker and both panels visible.
    // A panel view that does not exist counts as hidden.
    return lines > 0 && markers > 0 && bannerShown && barShown;
}

}  // namespace

bool showNavigationToVenue(const std::filesystem::path& output) {
    std::printf("navigation: from level 0 to a venue on level 2\n");
    // Checked before any window is created, so a store without such a venue fails at once.
    const auto venue = venueLocationOnLevel(2);
    if (!venue) {
        std::printf("  no venue on level 2\n");
        return false;
    }
    auto window = ui::Window::create({0, 0, kWindowWidth, kWindowHeight});
    auto wendmoor = QVLWendmoor::create({0, 0, kWindowWidth, kWindowHeight});
    window->addSubview(wendmoor);
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatImage);
    wendmoor->setDisplayTurnByTurnDisplay(true);
    wendmoor->setDisplayNavigationDisplay(true);
    wendmoor->setImmediateLevelSwitch(true);
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor->setEnableLevelSwitcher(true);
    wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(false, true, 0, {});
    // Gives the level retrieval time before the camera is placed on the building centre, 48 m east
    // and 30 m north of the corner.
    settle(1.5);
    const auto centre = tarnwick::LocalFrame(kBuildingSouthWest).toCoordinate({48, 30});
    if (const auto adapter = wendmoor->mapViewWrapper()) {
        adapter->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(centre, 19.4));
    }
    settle(1.0);

    // The host names the venue, then its positioning reports the user in the west corridor.
    wendmoor->setNavigationTargetVenueLocation(venue);
    // Level 0, 10 m east on the corridor line y = 30. The route from here to the target is read
    // from the view only after this settle.
    wendmoor->publishPositionUpdate(buildingPosition(10, 30, 0));
    settle(1.0);
    std::printf("  to \"%s\"\n", venue->venueName().c_str());
    bool ok = describe(*wendmoor, "level 0");
    writeFrame(*window, output / "navigation-1-route-level0.png");

    // Walking on along the route, halfway to the level change.
    const auto view = wendmoor->mapView();
    // An empty optional or an empty route returns false here, without the cleanup at the end of
    // the function.
    const auto route = view ? view->lastCalculatedNavigationRoute() : std::nullopt;
    if (!route || route->empty()) {
        std::printf("  no route\n");
        return false;
    }
    // Index of the first step whose start altitude is 2.0, the target level. It equals
    // route->size() when no step is on level 2, and then neither of the two later frames is taken.
    std::size_t firstOnTarget = 0;
    while (firstOnTarget < route->size() &&
           (*route)[firstOnTarget]->routeStepStartLocation().altitude() != 2.0) {
        ++firstOnTarget;
    }
    // The middle frame needs more than two steps before the level change. For example, with
    // firstOnTarget = 6 the position jumps to step 3.
    if (firstOnTarget > 2) {
        wendmoor->publishPositionUpdate(positionOfStep((*route)[firstOnTarget / 2]));
        settle(1.0);
        ok &= describe(*wendmoor, "on the way");
        writeFrame(*window, output / "navigation-2-on-the-way.png");
    }

    // Up the stairs: the next position is on level 2; the map follows and the route of
    // level 2 is drawn once the level is loaded.
    if (firstOnTarget < route->size()) {
        wendmoor->publishPositionUpdate(positionOfStep((*route)[firstOnTarget]));
        // The longer settle covers the level switch and the loading of level 2 before its route is
        // checked.
        settle(2.0);
        ok &= describe(*wendmoor, "after the switch");
        writeFrame(*window, output / "navigation-3-route-level2.png");
    }
    std::printf("  route, panels and markers %s\n", ok ? "shown on every frame" : "missing");
    // Clears the possible targets and detaches the view, then turns the loop briefly before the
    // window goes.
    wendmoor->setPossibleNavigationTargetLocations({});
    wendmoor->removeFromSuperview();
    settle(0.6);
    return ok;
}
