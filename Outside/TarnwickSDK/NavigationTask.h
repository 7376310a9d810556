#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Outside/TarnwickSDK/Behaviour.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"

namespace tarnwick {

class Controller;

// The platform's route task. runTask() calculates a route on the loaded venue's walking
// graph from the start location to the nearest target and reports it through the
// completion handler, delivered as the controller's behaviour says (Callback::
// NavigationResult). The turn-by-turn directions of the result are in place before the
// handler runs. Thread-safe.
//
// The platform runs a task only while someone holds it. What create() hands out is the
// owners' reference, counted apart from the references the platform keeps for its own
// work (a result on its way, the task argument of the completion handler): once the last
// owner lets go the platform stops reporting the task at once, even while a late result
// still reaches its handler, and the object dies when that result has been delivered.
class NavigationTask final : public TWSDKNavigationTask,
                             public std::enable_shared_from_this<NavigationTask> {
    struct ConstructionKey {};

  public:
    // The owners' reference to a new task.
    static std::shared_ptr<NavigationTask> create(std::weak_ptr<Controller> controller,
                                                  std::vector<cl::Location> targets);

    NavigationTask(ConstructionKey, std::weak_ptr<Controller> controller,
                   std::vector<cl::Location> targets);

    void setCompletionHandler(CompletionHandler handler) override;
    void setComputeTurnByTurnDirections(bool compute) override;
    void setLookForBarrierFreeRoute(bool barrierFree) override;
    void setUserInfo(TWGenericModelSQLitePtr userInfo) override;
    void updateStartLocation(const cl::Location& startLocation,
                             bool startLocationIsCurrentPosition) override;
    // Without a start location the platform's last indoor position is the start; without
    // either nothing is calculated.
    void runTask() override;

    bool respondsToUpdatePossibleTargetLocations() const override;
    bool updatePossibleTargetLocations(const std::vector<cl::Location>& targets) override;
    bool respondsToPossibleDestinationLocations() const override;
    std::vector<cl::Location> possibleDestinationLocations() const override;

    TWSDKNavigationTurnByTurnDirectionsModelPtr lastCalculatedTurnByTurnDirections() const override;
    bool respondsToLastTurnByTurnDirectionsSet() const override;
    std::optional<std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr>>
    lastTurnByTurnDirectionsSet() const override;

    // What the task was told, for tests and for the class members.
    std::vector<cl::Location> targets() const;
    TWGenericModelSQLitePtr userInfo() const;
    std::optional<cl::Location> startLocation() const;
    bool startLocationIsCurrentPosition() const;
    bool computesTurnByTurnDirections() const;
    bool looksForBarrierFreeRoute() const;
    int runCount() const;

  private:
    bool isEnabled(OptionalMember member) const;

    std::weak_ptr<Controller> controller_;
    // Set once by create(), before the task is handed out.
    std::weak_ptr<NavigationTask> owners_;
    mutable std::mutex mutex_;
    std::vector<cl::Location> targets_;
    CompletionHandler handler_;
    bool computeDirections_ = false;
    bool barrierFree_ = false;
    TWGenericModelSQLitePtr userInfo_;
    std::optional<cl::Location> start_;
    bool startIsCurrentPosition_ = false;
    std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr> lastDirections_;
    int runs_ = 0;
};

}  // namespace tarnwick
