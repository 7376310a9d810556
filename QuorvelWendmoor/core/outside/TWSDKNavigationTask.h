#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/rt/Class.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationRouteStep.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTurnByTurnDirectionsModel.h"

// The outside platform's route task: routes from a start location to the nearest of a
// set of target locations (altitude = level number). Each runTask() calculates once and
// reports through the completion handler, on a thread of the platform's choosing.
class TWSDKNavigationTask {
  public:
    static constexpr char kClassName[] = "TWSDKNavigationTask";

    // Arguments: the task, the route steps in travel order (empty when there is no
    // route), whether the start has approached a target, and the start location.
    using CompletionHandler =
        std::function<void(const std::shared_ptr<TWSDKNavigationTask>& task,
                           const std::vector<TWSDKNavigationRouteStepPtr>& routeSteps,
                           bool approachedTarget, const cl::LocationPtr& location)>;

    class ClassMethods : public rt::Class {
      public:
        virtual std::shared_ptr<TWSDKNavigationTask> initWithPossibleTargetLocations(
            const std::vector<cl::Location>& targets) = 0;
        // Optional: the user info of the task the platform still runs (null when none).
        virtual bool respondsToActiveRoutingTaskUserInfo() const { return false; }
        virtual TWGenericModelSQLitePtr activeRoutingTaskUserInfo() const { return nullptr; }
        // The targets of the task the platform still runs (empty when none).
        virtual std::vector<cl::Location> activeRoutingTaskTargetLocations() const = 0;
    };

    // The published class, or null while the platform is absent.
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    virtual ~TWSDKNavigationTask() = default;

    virtual void setCompletionHandler(CompletionHandler handler) = 0;
    virtual void setComputeTurnByTurnDirections(bool compute) = 0;
    virtual void setLookForBarrierFreeRoute(bool barrierFree) = 0;
    virtual void setUserInfo(TWGenericModelSQLitePtr userInfo) = 0;
    virtual void updateStartLocation(const cl::Location& startLocation,
                                     bool startLocationIsCurrentPosition) = 0;
    virtual void runTask() = 0;

    // Optional: replaces the targets of the task; answers whether it did.
    virtual bool respondsToUpdatePossibleTargetLocations() const { return false; }
    virtual bool updatePossibleTargetLocations(const std::vector<cl::Location>& targets) {
        return false;
    }
    // Optional, only probed by the view library.
    virtual bool respondsToPossibleDestinationLocations() const { return false; }
    virtual std::vector<cl::Location> possibleDestinationLocations() const { return {}; }

    // The current direction of the last result (null without directions).
    virtual TWSDKNavigationTurnByTurnDirectionsModelPtr lastCalculatedTurnByTurnDirections()
        const = 0;
    // Optional: every direction of the last result in route order, the current one
    // first. nullopt when the task does not offer it.
    virtual bool respondsToLastTurnByTurnDirectionsSet() const { return false; }
    virtual std::optional<std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr>>
    lastTurnByTurnDirectionsSet() const {
        return std::nullopt;
    }
};

using TWSDKNavigationTaskPtr = std::shared_ptr<TWSDKNavigationTask>;
