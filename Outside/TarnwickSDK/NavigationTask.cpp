/*
 * Implements the platform route task and publishes its class members. Setters store options under
 * one mutex. runTask() snapshots them, picks a start (the set one, else the controller's last
 * indoor position), turns each location into a level and coordinate with routeEnd(), and hands a
 * closure to deliver(). The closure runs RouteCalculator on the venue loaded when runTask() was
 * called, stores the turn-by-turn directions, then calls the handler. create() wraps the task so
 * the owners' references share a count separate from the ones runTask() takes through
 * shared_from_this().
 */
#include "Outside/TarnwickSDK/NavigationTask.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/RouteCalculator.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/rt/ClassRegistry.h"

namespace tarnwick {
namespace {

// The published class "TWSDKNavigationTask": its initialiser and the members that tell
// about the task the platform still runs.
class NavigationTaskClass final : public TWSDKNavigationTask::ClassMethods {
  public:
    std::string className() const override { return TWSDKNavigationTask::kClassName; }

    // Returns the owners' reference, bound to the shared controller.
    std::shared_ptr<TWSDKNavigationTask> initWithPossibleTargetLocations(
        const std::vector<cl::Location>& targets) override {
        return NavigationTask::create(Controller::shared(), targets);
    }

    bool respondsToActiveRoutingTaskUserInfo() const override {
        return Controller::shared()->behaviour().isEnabled(
            OptionalMember::ActiveRoutingTaskUserInfo);
    }

    TWGenericModelSQLitePtr activeRoutingTaskUserInfo() const override {
        // With the optional member disabled the answer is null even while a task runs.
        if (!respondsToActiveRoutingTaskUserInfo()) {
            return nullptr;
        }
        auto task = Controller::shared()->activeTask();
        return task ? task->userInfo() : nullptr;
    }

    // Not gated on any optional member, unlike the user info.
    std::vector<cl::Location> activeRoutingTaskTargetLocations() const override {
        auto task = Controller::shared()->activeTask();
        return task ? task->targets() : std::vector<cl::Location>{};
    }
};

const rt::ClassRegistrar registrar{TWSDKNavigationTask::kClassName,
                                   std::make_shared<NavigationTaskClass>()};

RouteEnd routeEnd(const cl::Location& location) {
    // The altitude carries the level; a level that is no whole number finds no paths.
    double level = location.altitude();
    // The bound keeps the cast inside the int64 range, where converting a larger or non-finite
    // double would be undefined; those cases map to INT64_MIN. In range the cast truncates toward
    // zero, so 3.0 gives level 3.
    int64_t levelNumber =
        std::isfinite(level) && std::abs(level) < 1e15 ? static_cast<int64_t>(level) : INT64_MIN;
    return {levelNumber, location.coordinate()};
}

}  // namespace

std::shared_ptr<NavigationTask> NavigationTask::create(std::weak_ptr<Controller> controller,
                                                       std::vector<cl::Location> targets) {
    // Only create() can name ConstructionKey, so every task gets its owners' wrapper.
    auto task = std::make_shared<NavigationTask>(ConstructionKey{}, std::move(controller),
                                                 std::move(targets));
    // The owners share one hold on the task under a count of their own: the platform can
    // tell whether anyone but itself still holds the task.
    auto ownersHold = std::make_shared<std::shared_ptr<NavigationTask>>(task);
    std::shared_ptr<NavigationTask> owned(std::move(ownersHold), task.get());
    // Kept weak so the task does not hold its own owners, which would keep it alive forever; it is
    // handed to the controller at each run.
    task->owners_ = owned;
    return owned;
}

NavigationTask::NavigationTask(ConstructionKey, std::weak_ptr<Controller> controller,
                               std::vector<cl::Location> targets)
    : controller_(std::move(controller)), targets_(std::move(targets)) {}

void NavigationTask::setCompletionHandler(CompletionHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void NavigationTask::setComputeTurnByTurnDirections(bool compute) {
    std::lock_guard lock(mutex_);
    computeDirections_ = compute;
}

void NavigationTask::setLookForBarrierFreeRoute(bool barrierFree) {
    std::lock_guard lock(mutex_);
    barrierFree_ = barrierFree;
}

void NavigationTask::setUserInfo(TWGenericModelSQLitePtr userInfo) {
    std::lock_guard lock(mutex_);
    userInfo_ = std::move(userInfo);
}

void NavigationTask::updateStartLocation(const cl::Location& startLocation,
                                         bool startLocationIsCurrentPosition) {
    std::lock_guard lock(mutex_);
    start_ = startLocation;
    startIsCurrentPosition_ = startLocationIsCurrentPosition;
}

void NavigationTask::runTask() {
    auto controller = controller_.lock();
    if (!controller) {
        return;
    }
    controller->recordRequest({"runTask", {}, 0});
    // Runs before the start check, so a run that finds no start is still noted with the
    // controller.
    controller->noteTaskRan(weak_from_this(), owners_);
    RouteCalculator::Request request;
    CompletionHandler handler;
    std::optional<cl::Location> start;
    {
        std::lock_guard lock(mutex_);
        // Counts every run that found a controller, including runs that later stop for lack of a
        // start.
        ++runs_;
        start = start_;
        handler = handler_;
        request.barrierFree = barrierFree_;
        request.computeDirections = computeDirections_;
        for (const auto& target : targets_) {
            request.targets.push_back(routeEnd(target));
        }
    }
    if (!start) {
        // The fallback start is not stored into start_, so a newer indoor position on the
        // controller is picked up by the next run.
        if (auto last = controller->lastCalculatedIndoorLocation()) {
            start = *last;
        }
    }
    if (!start) {
        // Without any start the handler is never called for this run.
        return;
    }
    request.start = routeEnd(*start);
    request.approachDistance = controller->behaviour().approachDistance();
    // The timestamp is taken at run time from the main run loop's wall clock, not when the
    // calculation executes.
    request.timestamp = dispatch::RunLoop::main().wallClockNow();
    auto venue = controller->venue();
    // The handler gets the start actually used, which may be the fallback position rather than one
    // set through updateStartLocation.
    auto startLocation = std::make_shared<const cl::Location>(*start);
    // The platform's own reference: the result still reaches the handler when the owners
    // let go meanwhile, and the task is not reported as running for its sake.
    deliver(controller->behaviour().deliveryMode(Callback::NavigationResult),
            [self = shared_from_this(), venue, request = std::move(request),
             handler = std::move(handler), startLocation] {
                RouteResult result;
                if (venue) {
                    // With no venue loaded at run time a default RouteResult is reported.
                    result = RouteCalculator::calculate(venue->graph(), request);
                }
                {
                    std::lock_guard lock(self->mutex_);
                    // Stored before the handler runs, so the handler can read the new directions
                    // through lastCalculatedTurnByTurnDirections().
                    self->lastDirections_ = result.directions;
                }
                if (handler) {
                    // self is the platform's own reference, not an owner's.
                    handler(self, result.steps, result.approached, startLocation);
                }
            });
}

bool NavigationTask::isEnabled(OptionalMember member) const {
    auto controller = controller_.lock();
    // A task whose controller is gone reports every optional member as disabled.
    return controller && controller->behaviour().isEnabled(member);
}

bool NavigationTask::respondsToUpdatePossibleTargetLocations() const {
    return isEnabled(OptionalMember::UpdatePossibleTargetLocations);
}

bool NavigationTask::updatePossibleTargetLocations(const std::vector<cl::Location>& targets) {
    if (!respondsToUpdatePossibleTargetLocations()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // A run already started keeps the targets it copied; the new ones take effect at the next
    // runTask().
    targets_ = targets;
    return true;
}

bool NavigationTask::respondsToPossibleDestinationLocations() const {
    return isEnabled(OptionalMember::PossibleDestinationLocations);
}

std::vector<cl::Location> NavigationTask::possibleDestinationLocations() const {
    if (!respondsToPossibleDestinationLocations()) {
        return {};
    }
    return targets();
}

TWSDKNavigationTurnByTurnDirectionsModelPtr NavigationTask::lastCalculatedTurnByTurnDirections()
    const {
    std::lock_guard lock(mutex_);
    // The first direction set of the last result, or null before any result or when that result
    // had none.
    return lastDirections_.empty() ? nullptr : lastDirections_.front();
}

bool NavigationTask::respondsToLastTurnByTurnDirectionsSet() const {
    return isEnabled(OptionalMember::LastTurnByTurnDirectionsSet);
}

std::optional<std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr>>
NavigationTask::lastTurnByTurnDirectionsSet() const {
    if (!respondsToLastTurnByTurnDirectionsSet()) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    return lastDirections_;
}

std::vector<cl::Location> NavigationTask::targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

TWGenericModelSQLitePtr NavigationTask::userInfo() const {
    std::lock_guard lock(mutex_);
    return userInfo_;
}

std::optional<cl::Location> NavigationTask::startLocation() const {
    std::lock_guard lock(mutex_);
    return start_;
}

bool NavigationTask::startLocationIsCurrentPosition() const {
    std::lock_guard lock(mutex_);
    return startIsCurrentPosition_;
}

bool NavigationTask::computesTurnByTurnDirections() const {
    std::lock_guard lock(mutex_);
    return computeDirections_;
}

bool NavigationTask::looksForBarrierFreeRoute() const {
    std::lock_guard lock(mutex_);
    return barrierFree_;
}

int NavigationTask::runCount() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

}  // namespace tarnwick
