/*
 * Drives one QVLWendmoor view over the sample building, second by second on the main run loop's
 * clock. setUp must come first: it loads the venue file, which the venue queries read, builds the
 * window and view, and plans the first walk. run calls second() once per virtual second. second()
 * fires navigation, walking, sheet, switcher, marker and gesture events on fixed offsets. walk()
 * moves along path_ at walking speed and publishes each position to both the Tarnwick controller
 * and the view. startNavigation and planCorridorLoop replace path_. Every action adds to tally_.
 * tearDown releases the view before the host.
 */
#include "SoakScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "SoakHost.h"

namespace {

constexpr double kWindowWidth = 400;
constexpr double kWindowHeight = 700;
constexpr double kWalkingSpeed = 1.3;  // metres per second
// The sample building's south-west corner: x metres east, y metres north of it.
const tarnwick::LocalFrame kBuilding({47.4, 8.5});
// With these two values each 300-second cycle has 240 seconds of navigation followed by 60 seconds
// without one.
constexpr int kNavigationCycle = 300;   // a navigation starts every five minutes
constexpr int kNavigationLength = 240;  // and is ended four minutes later

// Turns local metres into a location on the given level, stamped with the main run loop's current
// wall-clock time.
cl::Location buildingPoint(double x, double y, double level) {
    return cl::Location(kBuilding.toCoordinate({x, y}), level, 3.0, -1.0, -1.0, -1.0,
                        dispatch::RunLoop::main().wallClockNow());
}

// Planar distance in the building's local frame. Altitude (the level) plays no part, so points on
// different levels at the same spot are 0 m apart.
double metresBetween(const cl::Location& a, const cl::Location& b) {
    const auto pa = kBuilding.toLocal(a.coordinate());
    const auto pb = kBuilding.toLocal(b.coordinate());
    return std::hypot(pb.x - pa.x, pb.y - pa.y);
}

// Builds a fresh shared copy of the position with the current wall-clock stamp. walk() builds its
// point with stamp 0, so each publication goes through here to carry the real time.
cl::LocationPtr stamped(const cl::Location& at) {
    return std::make_shared<const cl::Location>(at.coordinate(), at.altitude(), 3.0, -1.0, -1.0,
                                                -1.0, dispatch::RunLoop::main().wallClockNow());
}

void runFor(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

// The venue locations a route can lead to.
std::vector<TWGenericModelSQLitePtr> navigationTargets() {
    // Only venue locations that have geo points and a name are kept, since a route needs somewhere
    // to go. The list is empty when no model class is published.
    std::vector<TWGenericModelSQLitePtr> targets;
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        return targets;
    }
    for (const auto& location :
         TWSDKModelStore::modelsForType(modelClass->modelTypeVenueLocation(), nullptr,
                                        kTWSDKModelStoreUseCurrentRootScopeId)) {
        if (!location->venueLocationTypedGeoPoints().empty() && !location->venueName().empty()) {
            targets.push_back(location);
        }
    }
    return targets;
}

// Every venue, unfiltered, for the host; an empty list when no model class is published.
std::vector<TWGenericModelSQLitePtr> allVenues() {
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        return {};
    }
    return TWSDKModelStore::modelsForType(modelClass->modelTypeVenue(), nullptr,
                                          kTWSDKModelStoreUseCurrentRootScopeId);
}

}  // namespace

SoakScenario::SoakScenario() = default;
SoakScenario::~SoakScenario() = default;

// The venue file is loaded before the two venue queries because both read the model store that the
// load fills. runFor(2.0) gives the level retrieval time to call back before the check. At least
// two level items are required because pickOtherLevelInSwitcher needs another level to tap. The
// closing corridor loop on level 0 gives walk() a path before the first second.
bool SoakScenario::setUp() {
    const auto loaded =
        tarnwick::Controller::shared()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
    if (!loaded) {
        std::fprintf(stderr, "soak: sample building not loaded: %s\n", loaded.error.c_str());
        return false;
    }
    venues_ = navigationTargets();
    host_ = std::make_shared<SoakHost>(allVenues());
    window_ = ui::Window::create({0, 0, kWindowWidth, kWindowHeight});
    wendmoor_ = QVLWendmoor::create({0, 0, kWindowWidth, kWindowHeight});
    window_->addSubview(wendmoor_);
    touches_ = std::make_unique<ui::TouchInjector>(window_);
    wendmoor_->setQuorvelMapViewDelegate(host_);
    wendmoor_->setMapMarkerDataSource(host_);
    wendmoor_->setDisplayTurnByTurnDisplay(true);
    wendmoor_->setDisplayNavigationDisplay(true);
    // Follow mode comes back 5 s after the user moved the map, so the position can change
    // the level again after a gesture or a pick in the switcher.
    wendmoor_->setShouldAutoRestoreFollowModeSettings(true);
    wendmoor_->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor_->setEnableLevelSwitcher(true);
    bool levels = false;
    wendmoor_->retrieveLevelsFromTarnwickUsingLevelNames(false, true, 0, [&] { levels = true; });
    runFor(2.0);
    const auto view = wendmoor_->mapView();
    if (!levels || !view || !view->internalLevelSwitcher() ||
        view->internalLevelSwitcher()->levelItems().size() < 2) {
        std::fprintf(stderr, "soak: the building's levels are not shown\n");
        return false;
    }
    planCorridorLoop(0);
    return true;
}

// Navigation targets are cleared and the view is taken off the window before the references are
// dropped. host_ is released only after the two-second drain because setUp made it the view's
// delegate and marker data source, so any timer still firing can reach it.
void SoakScenario::tearDown() {
    if (wendmoor_) {
        wendmoor_->setPossibleNavigationTargetLocations({});
        wendmoor_->removeFromSuperview();
    }
    touches_.reset();
    wendmoor_.reset();
    window_.reset();
    runFor(2.0);
    host_.reset();
}

// Each second is anchored to start + t + 1 rather than to the current time, so drift from gestures
// does not accumulate. For example, if second 10's work ends at start + 11.4, rest is −0.4,
// nothing is waited, and second 11 simply starts late. everyMinute first fires after t = 59 with
// minute 1. Zero or negative minutes do nothing.
void SoakScenario::run(int minutes, const MinuteCallback& everyMinute) {
    auto& loop = dispatch::RunLoop::main();
    const double start = loop.now();
    for (int t = 0; t < minutes * 60; ++t) {
        second(t);
        // Gestures move the clock themselves: the second ends on the schedule all the same.
        const double rest = start + t + 1 - loop.now();
        if (rest > 0) {
            runFor(rest);
        }
        if ((t + 1) % 60 == 0) {
            everyMinute((t + 1) / 60);
        }
    }
}

void SoakScenario::second(int t) {
    // For example, t = 300 gives inCycle 0 and starts a navigation, and t = 540 gives 240 and ends
    // it.
    const int inCycle = t % kNavigationCycle;
    if (inCycle == 0) {
        startNavigation();
    } else if (inCycle == kNavigationLength) {
        endNavigation();
    }
    walk();
    // Fixed seconds of every minute: the sheet is shown at 15 and hidden at 25, another level is
    // tapped at 40, and the markers are rebuilt and reloaded at 50.
    switch (t % 60) {
        case 15:
            showInfoSheet();
            break;
        case 25:
            hideInfoSheet();
            break;
        case 40:
            pickOtherLevelInSwitcher();
            break;
        case 50:
            host_->remakeMarkers();
            wendmoor_->updateMarkersForCurrentLevel();
            ++tally_.markerReloads;
            break;
        default:
            break;
    }
    // Gestures fall on seconds 2, 6, 10, …, one every four seconds.
    if (t % 4 == 2) {
        gesture(t);
    }
    // Copied every second, so the tally always mirrors the host's own count rather than adding to
    // it.
    tally_.levelChangesHeard = host_->levelChanges();
}

void SoakScenario::startNavigation() {
    if (venues_.empty()) {
        return;
    }
    // Targets rotate in order and wrap: with three venues, successive navigations go to 0, 1, 2,
    // 0, …
    const auto target = venues_[nextVenue_++ % venues_.size()];
    wendmoor_->setNavigationTargetVenueLocation(target);
    ++tally_.navigationsStarted;
    // The route comes with the next position; walk it once it is there.
    walk();
    runFor(0.5);
    const auto route = wendmoor_->lastCalculatedNavigationRoute();
    if (!route || route->empty()) {
        return;
    }
    std::vector<cl::Location> points;
    for (const auto& step : *route) {
        points.push_back(step->routeStepStartLocation());
    }
    planWalk(points);
    ++tally_.routesWalked;
}

void SoakScenario::endNavigation() {
    // The mode is ended only when a navigation is active, but the targets are cleared either way.
    if (const auto view = wendmoor_->mapView(); view && view->hasActiveNavigation()) {
        view->endNavigationMode();
    }
    wendmoor_->setPossibleNavigationTargetLocations({});
}

// Replacing the points also resets the position to the first point, so a new plan is walked from
// its start.
void SoakScenario::planWalk(const std::vector<cl::Location>& points) {
    path_ = points;
    pathIndex_ = 0;
    pathOffset_ = 0;
}

void SoakScenario::planCorridorLoop(double level) {
    // Along the main corridor to its east end, back to the cross corridor, down it, up it
    // to its north end and back to the middle.
    planWalk({buildingPoint(8, 30, level), buildingPoint(90, 30, level),
              buildingPoint(48, 30, level), buildingPoint(48, 8, level),
              buildingPoint(48, 54, level), buildingPoint(48, 30, level),
              buildingPoint(8, 30, level)});
}

// Each call spends 1.3 m, one second of walking. Whole segments are consumed while the budget
// lasts, and a partial one moves pathOffset_. For example, at offset 0.5 on a 1 m segment, 0.8 m
// is carried into the next segment. A level change counts as length 0 and stops the loop right
// after it is crossed, so each level change takes a second of its own.
void SoakScenario::walk() {
    double left = kWalkingSpeed;
    while (pathIndex_ + 1 < path_.size()) {
        const auto& from = path_[pathIndex_];
        const auto& to = path_[pathIndex_ + 1];
        // A change of level (stairs, lift) is taken in one step.
        const double length = from.altitude() == to.altitude() ? metresBetween(from, to) : 0.0;
        if (pathOffset_ + left < length) {
            pathOffset_ += left;
            break;
        }
        left -= length - pathOffset_;
        pathOffset_ = 0;
        ++pathIndex_;
        if (from.altitude() != to.altitude()) {
            break;
        }
    }
    // Past the last point, a corridor loop on that point's level replaces the path, so path_ is
    // never empty when indexed below.
    if (pathIndex_ + 1 >= path_.size()) {
        // At the end: loop the corridors of the level reached.
        const double level = path_.empty() ? 0.0 : path_.back().altitude();
        planCorridorLoop(level);
    }
    const auto& from = path_[pathIndex_];
    // On a one-point path both ends are the same point, giving length 0 and f 0.
    const auto& to = path_[std::min(pathIndex_ + 1, path_.size() - 1)];
    const double length = metresBetween(from, to);
    // Linear in latitude and longitude. For example, an offset of 0.65 m on a 1.3 m segment gives
    // f 0.5, the midpoint. A zero-length segment leaves the position on from.
    const double f = length > 0 ? std::clamp(pathOffset_ / length, 0.0, 1.0) : 0.0;
    const auto a = from.coordinate();
    const auto b = to.coordinate();
    const cl::Location here(
        {a.latitude + (b.latitude - a.latitude) * f, a.longitude + (b.longitude - a.longitude) * f},
        from.altitude(), 3.0, -1.0, -1.0, -1.0, 0.0);
    // The same point goes to the Tarnwick controller and to the view, each as its own stamped
    // copy.
    if (const auto platform = tarnwick::Controller::shared()) {
        platform->setLastCalculatedIndoorLocation(stamped(here));
    }
    wendmoor_->publishPositionUpdate(stamped(here));
    ++tally_.positions;
}

// Taps the next row down, wrapping to the top. A negative selection is treated as 0. The tap point
// is the centre of the row, assuming rows of equal height. For example, with 3 rows in 300 points
// and row 2 selected, the target is row 0 at y = 50.
void SoakScenario::pickOtherLevelInSwitcher() {
    const auto view = wendmoor_->mapView();
    const auto control = view ? view->internalLevelSwitcher() : nullptr;
    if (!control || control->levelItems().size() < 2) {
        return;
    }
    const auto rows = static_cast<std::int64_t>(control->levelItems().size());
    const std::int64_t row =
        (std::max<std::int64_t>(control->selectedSegmentIndex(), 0) + 1) % rows;
    const double height = control->bounds().height() / static_cast<double>(rows);
    touches_->tap(control->convertPointToView(
        {control->bounds().width() / 2, height * (static_cast<double>(row) + 0.5)}, nullptr));
    ++tally_.switcherPicks;
}

// Uses the first unclustered marker on the current level that is a venue-model marker with a venue
// model. It selects that marker, fills the sheet and shows it. Nothing happens, and nothing is
// counted, when the bottom view is of another type or no such marker exists.
void SoakScenario::showInfoSheet() {
    auto* sheet = dynamic_cast<QVLIndoorMapMarkerInfoBottomViewType*>(
        wendmoor_->markerInfoBottomView().get());
    if (!sheet) {
        return;
    }
    for (const auto& group : wendmoor_->unclusteredMarkerWrapperModelsForCurrentLevel()) {
        for (const auto& marker : group.second) {
            const auto* venueMarker =
                dynamic_cast<const QVLIndoorMapTarnwickVenueModelMarker*>(marker.get());
            if (venueMarker && venueMarker->venueModel()) {
                wendmoor_->selectMarkerAtCurrentLevel(marker);
                sheet->setVenueModel(venueMarker->venueModel());
                sheet->setVenueLocationModel(venueMarker->venueLocationModel());
                wendmoor_->toggleMarkerInfoBottomView(true);
                ++tally_.sheetsShown;
                return;
            }
        }
    }
}

// Hides and deselects unconditionally, whether or not a sheet was shown.
void SoakScenario::hideInfoSheet() {
    wendmoor_->toggleMarkerInfoBottomView(false);
    wendmoor_->selectMarkerAtCurrentLevel(nullptr);
}

// The five gestures take 20 seconds. Each drag and pinch is undone by its partner, and the
// rotation's sign flips every 20 seconds: t = 18 turns by +0.5 and t = 38 by −0.5. The camera
// therefore returns close to where it began.
void SoakScenario::gesture(int t) {
    const cg::Point centre{kWindowWidth * 0.45, kWindowHeight * 0.5};
    // Pan, pinch out, pan back, pinch in, rotate: the camera wanders and comes back.
    switch ((t / 4) % 5) {
        case 0:
            touches_->drag(centre, {centre.x + 60, centre.y + 40});
            break;
        case 1:
            touches_->pinch(centre, 80, 140);
            break;
        case 2:
            touches_->drag(centre, {centre.x - 60, centre.y - 40});
            break;
        case 3:
            touches_->pinch(centre, 140, 80);
            break;
        default:
            touches_->rotate(centre, 100, 0.0, (t / 20) % 2 == 0 ? 0.5 : -0.5);
            break;
    }
    ++tally_.gestures;
}
