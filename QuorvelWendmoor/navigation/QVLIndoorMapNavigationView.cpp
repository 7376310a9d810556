/*
 * Runs indoor navigation on the map view. Targets, given either as plain locations or as a venue
 * location's points, create a platform routing task with turn-by-turn directions. Position
 * updates, beacon ranging and level-plan changes rerun that task. Each result is moved to the main
 * thread and dropped unless it belongs to activeNavigationTask_; otherwise it drives map rotation,
 * the panels, the level-switcher mark and the route overlays. Empty targets, an empty route, an
 * approached target or leaving navigation mode all go through endNavigationMode. That method
 * clears the task, the targets and the overlays, restores marker clustering and tells the host.
 */
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/QuorvelPositioningKeys.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationDelegate.h"

namespace {

// The public entry points below check this first; without the platform, targets are still stored
// but no task is made.
bool navigationPlatformIsPresent() {
    return TarnwickSDKController::publishedClass() != nullptr;
}

// A null model or a missing published class counts as no venue location.
bool modelIsVenueLocation(const TWGenericModelSQLitePtr& model) {
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    return model && modelClass && model->modelType() == modelClass->modelTypeVenueLocation();
}

// Null entries are skipped, so the result can be shorter than the input.
std::vector<cl::Location> locationValues(const std::vector<cl::LocationPtr>& locations) {
    std::vector<cl::Location> values;
    values.reserve(locations.size());
    for (const auto& location : locations) {
        if (location) {
            values.push_back(*location);
        }
    }
    return values;
}

std::vector<cl::LocationPtr> locationPointers(const std::vector<cl::Location>& locations) {
    std::vector<cl::LocationPtr> pointers;
    pointers.reserve(locations.size());
    for (const auto& location : locations) {
        pointers.push_back(std::make_shared<const cl::Location>(location));
    }
    return pointers;
}

std::vector<cl::LocationPtr> withoutNullLocations(std::vector<cl::LocationPtr> locations) {
    std::erase(locations, nullptr);
    return locations;
}

// A typed point is an entrance when its "pointCategory" is the string "entrance".
bool typedPointIsEntrance(const nlohmann::json& point) {
    if (!point.is_object()) {
        return false;
    }
    const auto category = point.find("pointCategory");
    return category != point.end() && category->is_string() &&
           category->get<std::string>() == "entrance";
}

// A coordinate part as the platform's numbers answer doubleValue: a number as it is, text
// by the decimal number it starts with (after white space and an optional sign), anything
// else (no number, no finite number, no text) 0.
double coordinatePartValue(const nlohmann::json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (!value.is_string()) {
        return 0.0;
    }
    const auto& text = value.get_ref<const std::string&>();
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) {
        ++begin;
    }
    // Only '+' needs skipping, since from_chars takes a leading '-' but not '+'. For example, "
    // +12.5abc" gives 12.5, "abc" gives 0, and "1e999" is out of range and gives 0.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double number = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, number, std::chars_format::general);
    return error == std::errc() && std::isfinite(number) ? number : 0.0;
}

// Each missing piece gives 0 on its own, so a geoPoint with a latitude but no longitude yields
// (latitude, 0).
cl::LocationCoordinate2D typedPointCoordinate(const nlohmann::json& point) {
    if (!point.is_object()) {
        return {0.0, 0.0};
    }
    const auto geoPoint = point.find("geoPoint");
    if (geoPoint == point.end() || !geoPoint->is_object()) {
        return {0.0, 0.0};
    }
    const auto part = [&](const char* key) {
        const auto value = geoPoint->find(key);
        return value == geoPoint->end() ? 0.0 : coordinatePartValue(*value);
    };
    return {part(kQVLLatitude), part(kQVLLongitude)};
}

// The delay of the route run after a beacon event: whole nanoseconds of the duration factor.
double beaconRouteRunDelay(float positionMarkerSpeed) {
    const double seconds = static_cast<double>(positionMarkerSpeed);
    // A value of 1.0000000004 s becomes 1.0 (1000000000.4 ns truncated). NaN, infinity, zero or a
    // negative speed give 0, which runs the route without delay.
    return std::isfinite(seconds) && seconds > 0.0 ? std::trunc(seconds * 1e9) / 1e9 : 0.0;
}

}  // namespace

QVLIndoorMapNavigationView::QVLIndoorMapNavigationView() = default;
QVLIndoorMapNavigationView::~QVLIndoorMapNavigationView() = default;

// Casts the base's shared_from_this, so it only works once the view is owned by a std::shared_ptr.
// The weak references in the callbacks all come from here.
std::shared_ptr<QVLIndoorMapNavigationView> QVLIndoorMapNavigationView::sharedNavigationView() {
    return std::static_pointer_cast<QVLIndoorMapNavigationView>(shared_from_this());
}

// --- set-up ---------------------------------------------------------------------------------

void QVLIndoorMapNavigationView::initialise(
    const cg::Rect& frame, const std::shared_ptr<QVLWendmoorSettings>& parentView) {
    QVLIndoorMapNavigationPathDrawingView::initialise(frame, parentView);
    // Level-change markers are drawn unless this flag is later cleared.
    drawLevelSwitchIcons_ = true;
    // The panels wait outside the edges while parked.
    setClipsToBounds(true);
    // The panels exist before a resumed task can deliver a result that shows them.
    createNavigationPanels();
    resumeRunningPlatformTask();
}

// Picks up a routing task the platform still runs. A venue user info restores the venue's targets;
// otherwise the task's raw target locations are used. Either way a new task of this view replaces
// it.
void QVLIndoorMapNavigationView::resumeRunningPlatformTask() {
    const auto taskClass = TWSDKNavigationTask::publishedClass();
    if (!navigationPlatformIsPresent() || !taskClass ||
        !taskClass->respondsToActiveRoutingTaskUserInfo()) {
        return;
    }
    if (const auto userInfo = taskClass->activeRoutingTaskUserInfo();
        modelIsVenueLocation(userInfo)) {
        setNavigationTargetVenueLocation(userInfo);
    }
    // A venue without usable points leaves the venue empty, so this falls back to the raw targets.
    if (!navigationTargetVenueLocation_) {
        const auto targets = taskClass->activeRoutingTaskTargetLocations();
        if (!targets.empty()) {
            setNavigationTargets(locationPointers(targets));
        }
    }
}

// --- targets --------------------------------------------------------------------------------

void QVLIndoorMapNavigationView::setNavigationTargets(const std::vector<cl::LocationPtr>& targets) {
    // Null entries are dropped, and the list is stored even without the platform.
    navigationTargets_ = withoutNullLocations(targets);
    if (!navigationPlatformIsPresent()) {
        return;
    }
    // An empty list ends navigation instead of starting a task.
    if (navigationTargets_.empty()) {
        endNavigationMode();
        return;
    }
    if (const auto parent = parentView()) {
        parent->setMapViewDisplayState(QVLWendmoorDisplayStateNavigation);
    }
    updateClusteringForMarkersForCurrentLevel();
    // The label is cleared here; setNavigationTargetVenueLocation sets the venue name after this
    // call returns.
    setNavigationTargetLabelText("");

    const auto task = makeNavigationTask(navigationTargets_);
    // Stored before running, so results of the previous task are dropped from now on. A null task
    // clears it as well.
    activeNavigationTask_ = task;
    if (!task) {
        return;
    }
    const auto controller = TarnwickSDKController::sharedInstance();
    // The first run happens only with a known indoor location; otherwise it waits for
    // calculateNavigationPathsForIndoorLocationIfNecessary.
    if (const auto start = controller ? controller->lastCalculatedIndoorLocation() : nullptr) {
        task->updateStartLocation(*start, true);
        task->runTask();
    }
    if (const auto marker = positionMarker()) {
        marker->setIcon(possiblyTintedPositionMarkerIcon());
    }
    // A result delivered inside runTask may already have ended this navigation: a marker
    // taken out of clustering now would never be given back.
    if (activeNavigationTask_ == task) {
        excludeTargetMarkerFromClustering();
    }
}

// The completion handler holds the view weakly. The barrier-free flag and the venue user info are
// read when the task is made, so later changes only reach the next task.
std::shared_ptr<TWSDKNavigationTask> QVLIndoorMapNavigationView::makeNavigationTask(
    const std::vector<cl::LocationPtr>& targets) {
    const auto taskClass = TWSDKNavigationTask::publishedClass();
    if (!taskClass) {
        return nullptr;
    }
    auto task = taskClass->initWithPossibleTargetLocations(locationValues(targets));
    if (!task) {
        return nullptr;
    }
    std::weak_ptr<QVLIndoorMapNavigationView> weakView = sharedNavigationView();
    task->setCompletionHandler([weakView](const std::shared_ptr<TWSDKNavigationTask>& reporter,
                                          const RouteSteps& routeSteps, bool approached,
                                          const cl::LocationPtr& /*location*/) {
        routeTaskDeliveredResult(weakView, reporter, routeSteps, approached);
    });
    task->setComputeTurnByTurnDirections(true);
    task->setLookForBarrierFreeRoute(useBarrierFreeNavigation_);
    task->setUserInfo(navigationTargetVenueLocation_);
    return task;
}

void QVLIndoorMapNavigationView::setNavigationTargetVenueLocation(
    const TWGenericModelSQLitePtr& venueLocation) {
    if (!navigationPlatformIsPresent()) {
        navigationTargetVenueLocation_ = nullptr;
        return;
    }
    std::vector<cl::LocationPtr> entrances;
    std::vector<cl::LocationPtr> otherPoints;
    // Every typed point gets the venue's level. If any entrance exists, only the entrances are
    // targets: of three points with one entrance, only that one is targeted, and with no entrance
    // all three are.
    if (modelIsVenueLocation(venueLocation)) {
        const auto level = venueLocation->venueLocationLevelNumber();
        for (const auto& point : venueLocation->venueLocationTypedGeoPoints()) {
            auto target = QVLLudrinHelpers::location(typedPointCoordinate(point), level);
            (typedPointIsEntrance(point) ? entrances : otherPoints).push_back(std::move(target));
        }
    }
    const auto& targets = entrances.empty() ? otherPoints : entrances;
    // Without any point, the venue is cleared and navigation ends through the empty target list.
    if (targets.empty()) {
        navigationTargetVenueLocation_ = nullptr;
        setNavigationTargets({});
        return;
    }
    // Stored first: the new task carries the venue as its user info.
    navigationTargetVenueLocation_ = venueLocation;
    setNavigationTargets(targets);
    setNavigationTargetLabelText(venueLocation->venueName());
}

// Returns true when the targets were taken: empty targets end navigation, and without a task a new
// navigation starts. Returns false when the platform or task cannot update. The update is still
// sent to a task that does not report destinations, but then false is returned and
// navigationTargets_ stays unchanged.
bool QVLIndoorMapNavigationView::updateNavigationTargetsOfTask(
    const std::vector<cl::LocationPtr>& targets) {
    const auto usableTargets = withoutNullLocations(targets);
    if (usableTargets.empty()) {
        setNavigationTargets(usableTargets);
        return true;
    }
    if (!navigationPlatformIsPresent()) {
        return false;
    }
    const auto task = activeNavigationTask_;
    if (!task) {
        setNavigationTargets(usableTargets);
        return true;
    }
    if (!task->respondsToUpdatePossibleTargetLocations()) {
        return false;
    }
    const bool taskReportsDestinations = task->respondsToPossibleDestinationLocations();
    const bool updated = task->updatePossibleTargetLocations(locationValues(usableTargets));
    if (!taskReportsDestinations || !updated) {
        return false;
    }
    navigationTargets_ = usableTargets;
    return true;
}

bool QVLIndoorMapNavigationView::isInNavigationMode() const {
    return displayState() == QVLWendmoorDisplayStateNavigation;
}

// Without a parent the state counts as map-only, so isInNavigationMode is false.
std::int64_t QVLIndoorMapNavigationView::displayState() const {
    const auto parent = parentView();
    return parent ? parent->mapViewDisplayState() : QVLWendmoorDisplayStateMapOnly;
}

// Null without a parent or when the host delegate is not of this type.
std::shared_ptr<QVLIndoorMapNavigationDelegate> QVLIndoorMapNavigationView::hostDelegate() const {
    const auto parent = parentView();
    return parent ? parent->hostDelegateAs<QVLIndoorMapNavigationDelegate>() : nullptr;
}

// --- route runs -----------------------------------------------------------------------------

void QVLIndoorMapNavigationView::calculateNavigationPathsForIndoorLocationIfNecessary(
    const cl::LocationPtr& location) {
    const auto task = activeNavigationTask_;
    if (!isInNavigationMode() || !location || !task || !navigationPlatformIsPresent() ||
        !shouldUpdatePositionMarkerForLocation(location)) {
        return;
    }
    // The first route run of a navigation sets the flag before the markers are refreshed for it;
    // endNavigationMode clears the flag again.
    if (!hasActiveNavigation_) {
        hasActiveNavigation_ = true;
        // Marker hiding during navigation starts with the first route run.
        updateMarkersForCurrentLevel();
    }
    task->updateStartLocation(*location, true);
    task->runTask();
}

// The route run happens before the base class handles the location.
void QVLIndoorMapNavigationView::newIndoorLocationCalculated(const cl::LocationPtr& location) {
    calculateNavigationPathsForIndoorLocationIfNecessary(location);
    QVLIndoorMapNavigationPathDrawingView::newIndoorLocationCalculated(location);
}

void QVLIndoorMapNavigationView::didRangeBeacons() {
    QVLIndoorMapNavigationPathDrawingView::didRangeBeacons();
    // The base handler runs first. After the delay, the last indoor location is used, and a null
    // location stops at the checks.
    std::weak_ptr<QVLIndoorMapNavigationView> weakView = sharedNavigationView();
    dispatch::afterMain(beaconRouteRunDelay(positionMarkerSpeed()), [weakView] {
        if (const auto view = weakView.lock()) {
            view->calculateNavigationPathsForIndoorLocationIfNecessary(
                view->lastCalculatedIndoorLocation());
        }
    });
}

void QVLIndoorMapNavigationView::setLevelPlanWithLevelPlanChangeModel(
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
    std::function<void()> completion) {
    std::weak_ptr<QVLIndoorMapNavigationView> weakView = sharedNavigationView();
    // The caller's completion runs first. Then the route is run again for the new level, and its
    // result redraws the level's polylines and markers.
    QVLIndoorMapNavigationPathDrawingView::setLevelPlanWithLevelPlanChangeModel(
        model, [weakView, completion = std::move(completion)] {
            if (completion) {
                completion();
            }
            const auto view = weakView.lock();
            if (!view) {
                return;
            }
            if (const auto location = view->lastCalculatedIndoorLocation()) {
                view->calculateNavigationPathsForIndoorLocationIfNecessary(location);
            }
        });
}

// Only the drawing is removed; the task and targets stay, so the next location draws the route
// again.
void QVLIndoorMapNavigationView::invalidateCurrentIndoorLocation() {
    QVLIndoorMapNavigationPathDrawingView::invalidateCurrentIndoorLocation();
    removeAllNavigationPaths();
}

// --- route results --------------------------------------------------------------------------

void QVLIndoorMapNavigationView::routeTaskDeliveredResult(
    const std::weak_ptr<QVLIndoorMapNavigationView>& weakView,
    const std::shared_ptr<TWSDKNavigationTask>& task, const RouteSteps& routeSteps,
    bool approached) {
    // On the main thread the result is handled at once, even from inside runTask;
    // setNavigationTargets guards against that case.
    if (dispatch::RunLoop::main().isMainThread()) {
        if (const auto view = weakView.lock()) {
            view->handleRouteTaskResult(task, routeSteps, approached);
        }
        return;
    }
    // Delivered on a platform thread: views and map elements belong to the main thread, and
    // the task check below must see the task the main thread holds.
    dispatch::asyncMain([weakView, task, routeSteps, approached] {
        if (const auto view = weakView.lock()) {
            view->handleRouteTaskResult(task, routeSteps, approached);
        }
    });
}

void QVLIndoorMapNavigationView::handleRouteTaskResult(
    const std::shared_ptr<TWSDKNavigationTask>& task, const RouteSteps& routeSteps,
    bool approached) {
    // A late result of a task that has been replaced would draw the old route over the new
    // one. A result of the active task, or of a released one while none runs, is handled.
    if (activeNavigationTask_ && activeNavigationTask_ != task) {
        return;
    }
    // Keeps the view alive for the rest of this method, even if a handler below releases its other
    // owners.
    const auto keepAlive = sharedNavigationView();
    // Stored before drawing, because getRoutesForCurrentLevel and drawTurnArrowIfNecessary read
    // it.
    lastCalculatedTurnByTurnDirections_ =
        task ? task->lastCalculatedTurnByTurnDirections() : nullptr;
    updateRouteDirectionFromSteps(routeSteps);
    calculatedNavigationRouteHasApproachedNavigationTarget(routeSteps, approached);
    if (const auto delegate = hostDelegate();
        delegate && delegate->respondsToCalculatedNavigationPath()) {
        delegate->calculatedNavigationPath();
    }
}

// Acts only when the parent's rotation-source bits include the navigation route. The heading comes
// from the first step more than 0.5 from the next one: with distances 0.2 and 3.0, the second
// step's heading is used.
void QVLIndoorMapNavigationView::updateRouteDirectionFromSteps(const RouteSteps& routeSteps) {
    const auto parent = parentView();
    if (!parent || (parent->mapRotationSource() & QVLMapRotationSourceNavigationRoute) == 0) {
        return;
    }
    const auto firstLongStep = std::find_if(
        routeSteps.begin(), routeSteps.end(),
        [](const auto& step) { return step && step->realDistanceToNextStepLocation() > 0.5; });
    if (firstLongStep != routeSteps.end() && mapDirectionHandler()) {
        mapDirectionHandler()->setNavigationRouteDirection((*firstLongStep)->heading());
    }
}

void QVLIndoorMapNavigationView::calculatedNavigationRouteHasApproachedNavigationTarget(
    RouteSteps routeSteps, bool approached) {
    // The route is stored even when navigation ends. The host hears of the approach only after
    // endNavigationMode has run.
    std::erase(routeSteps, nullptr);
    lastCalculatedNavigationRoute_ = routeSteps;
    if (routeSteps.empty() || approached || !isInNavigationMode()) {
        endNavigationMode();
        if (approached) {
            if (const auto delegate = hostDelegate();
                delegate && delegate->respondsToHasApproachedNavigationTarget()) {
                delegate->hasApproachedNavigationTarget();
            }
        }
        return;
    }
    // Without a map wrapper nothing is drawn, but the stored route stays.
    if (!mapViewWrapper() || !isInNavigationMode()) {
        return;
    }
    showNavigationPanelsForResult();
    markTargetLevelInLevelSwitcher(routeSteps);
    drawRouteForResult(routeSteps);
}

void QVLIndoorMapNavigationView::markTargetLevelInLevelSwitcher(const RouteSteps& routeSteps) {
    // A target whose level is no number (or no 64-bit level) marks nothing.
    const auto level = levelNumberForLocation(routeSteps.back()->routeStepStartLocation());
    setNavigationTargetLevelForLevelSwitcher(level ? *level : kQVLWendmoorInvalidLevelNumber);
}

void QVLIndoorMapNavigationView::drawRouteForResult(const RouteSteps& routeSteps) {
    // Clearing first makes each result replace the previous drawing. It must come before
    // getRoutesForCurrentLevel, which adds its level-change markers to this set.
    removeAllOverlaysInSet(kQVLCurrentNavigationRoutesSet);
    const auto polylines = getRoutesForCurrentLevel(routeSteps);
    if (polylines.empty()) {
        return;
    }
    drawRouteLines(polylines);
    drawTurnArrowIfNecessary(routeSteps);
}

void QVLIndoorMapNavigationView::drawRouteLines(const std::vector<Polyline>& polylines) {
    // The current leg (index 0) last, opaque and above the rest of the route.
    for (auto index = polylines.size(); index-- > 0;) {
        if (polylines[index].empty()) {
            continue;
        }
        const bool currentLeg = index == 0;
        addOverlayLineWithWorldLocations(polylines[index], kQVLCurrentNavigationRoutesSet,
                                         kQVLWendmoorZIndexNavigationPath + (currentLeg ? 1 : 0),
                                         {}, currentLeg ? 1.0f : 0.3f);
    }
}

void QVLIndoorMapNavigationView::removeAllNavigationPaths() {
    removeAllOverlaysInSet(kQVLCurrentNavigationRoutesSet);
    // The marker is detached from the map and forgotten, so drawTurnArrowIfNecessary no longer
    // measures against it.
    if (levelChangeMarker_) {
        levelChangeMarker_->setMapView(nullptr);
    }
    levelChangeMarker_ = nullptr;
}

// --- end ------------------------------------------------------------------------------------

void QVLIndoorMapNavigationView::endNavigationMode() {
    // First, so that the display-state change below does not end navigation again.
    hasActiveNavigation_ = false;
    toggleNavigationViewsWithBottomVisibility(false, false);
    setNavigationTargetLevelForLevelSwitcher(kQVLWendmoorInvalidLevelNumber);
    // Undoes excludeTargetMarkerFromClustering from setNavigationTargets.
    restoreTargetMarkerClustering();
    // Clearing the task makes any late result run through handleRouteTaskResult again, where it is
    // handled as a released task.
    activeNavigationTask_ = nullptr;
    navigationTargetVenueLocation_ = nullptr;
    navigationTargets_.clear();
    removeAllNavigationPaths();
    // Only out of navigation: a host that already chose another state keeps it.
    if (const auto parent = parentView();
        parent && parent->mapViewDisplayState() == QVLWendmoorDisplayStateNavigation) {
        parent->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    }
    // Any selected marker is cleared.
    selectMarkerAtCurrentLevel(nullptr);
    if (const auto delegate = hostDelegate();
        delegate && delegate->respondsToHasEndedNavigationMode()) {
        delegate->hasEndedNavigationMode();
    }
}
