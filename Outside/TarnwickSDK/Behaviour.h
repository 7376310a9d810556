#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "Outside/TarnwickSDK/Delivery.h"

namespace tarnwick {

// The platform's callbacks, each with its own delivery mode.
enum class Callback : std::size_t {
    LevelList,           // availableIndoorLevelsForNavigation
    Image,               // requestImageAtRelativeServerRestPath
    LevelPlanImage,      // requestLevelPlanImageWithMaximumDimensionInPixel
    LevelPlanTilesFile,  // requestLevelPlanTilesFileWithCompletionBlock
    RouteSteps,          // calculateNavigationRouteStepsFromStartLevel
    NavigationResult,    // the route task's completion handler
    Count
};

// The optional members of the platform, each of which can be switched off so that it
// is not implemented (its respondsTo... probe says no).
enum class OptionalMember : std::size_t {
    LevelPlanTilesUrlPattern,       // TWSDKLevelPlanModel
    VenueLocationPolygonArea,       // TWGenericModelSQLite
    ActiveRoutingTaskUserInfo,      // TWSDKNavigationTask class member
    UpdatePossibleTargetLocations,  // TWSDKNavigationTask
    PossibleDestinationLocations,   // TWSDKNavigationTask
    LastTurnByTurnDirectionsSet,    // TWSDKNavigationTask
    Count
};

// What tests script on the platform. Read from any thread.
class Behaviour {
  public:
    // Main-queue delivery unless scripted otherwise: asynchronous like a real platform,
    // and on the thread that owns the views.
    static constexpr DeliveryMode kDefaultDeliveryMode = DeliveryMode::MainQueue;
    // A route whose length is at most this many metres has approached its target.
    static constexpr double kDefaultApproachDistance = 3.0;

    Behaviour();

    DeliveryMode deliveryMode(Callback callback) const;
    void setDeliveryMode(Callback callback, DeliveryMode mode);
    void setDeliveryModeForAll(DeliveryMode mode);

    bool isEnabled(OptionalMember member) const;
    void setEnabled(OptionalMember member, bool enabled);

    double approachDistance() const { return approachDistance_.load(); }
    void setApproachDistance(double metres);

    // Back to the defaults: main-queue deliveries, every optional member implemented.
    void reset();

  private:
    std::array<std::atomic<DeliveryMode>, static_cast<std::size_t>(Callback::Count)> modes_;
    std::array<std::atomic<bool>, static_cast<std::size_t>(OptionalMember::Count)> enabled_;
    std::atomic<double> approachDistance_{kDefaultApproachDistance};
};

}  // namespace tarnwick
