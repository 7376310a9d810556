#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationRouteStep.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTurnByTurnDirectionsModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationPathDrawingView.h"

namespace ui {
class LayoutConstraint;
}
class QVLIndoorMapNavigationDelegate;
class QVLIndoorMapDefaultMarkerWrapper;
class QVLWendmoorNavigationTopView;
class QVLWendmoorNavigationBottomView;

// The navigation layer, top of the internal map-view chain and the class of the internal
// view the public view creates. The host (or the venue info sheet) names navigation targets
// (locations whose altitude is the level number) or a venue location of the outside
// platform; the view creates a route task of the platform, runs it from the current position
// and again after every position, beacon event and level change, draws each result (lines,
// turn arrow and level-change markers of the displayed level), updates the panels and ends
// navigation on arrival, on an empty result or on request. Navigation mode is display state
// 2 of the public view. Without the outside platform targets are only stored.
//
// Route results may arrive on any thread: they are handed to the main queue first, and a
// result of a task that has since been replaced by another one is dropped.
//
// Files: QVLIndoorMapNavigationView.cpp (set-up, targets, route runs, results, end),
// +Markers.cpp (target marker, clustering exclusion, marker visibility), +RouteDisplay.cpp
// (route cut, level-change markers, turn arrow, icons, texts), +PanelUpdates.cpp (what a
// route result tells the panels), +Panels.cpp (the banners, the summary bar and their
// placement).
class QVLIndoorMapNavigationView : public QVLIndoorMapNavigationPathDrawingView {
  public:
    using RouteSteps = std::vector<TWSDKNavigationRouteStepPtr>;
    using Polyline = std::vector<cl::LocationPtr>;

    QVLIndoorMapNavigationView();
    ~QVLIndoorMapNavigationView() override;

    using QVLIndoorMapNavigationPathDrawingView::initialise;
    // Defaults, the panels, then a route task the platform still runs is taken over.
    void initialise(const cg::Rect& frame,
                    const std::shared_ptr<QVLWendmoorSettings>& parentView) override;

    // --- navigation state
    std::vector<cl::LocationPtr> navigationTargets() const override { return navigationTargets_; }
    // Starts navigation to these targets (replacing a running task), or ends it when empty.
    // Without the platform the targets are only stored. Keeps navigationTargetVenueLocation.
    void setNavigationTargets(const std::vector<cl::LocationPtr>& targets) override;
    TWGenericModelSQLitePtr navigationTargetVenueLocation() const {
        return navigationTargetVenueLocation_;
    }
    // Starts navigation to the venue's entrances (else all its points), or ends it when the
    // model is no venue location or has no points.
    void setNavigationTargetVenueLocation(const TWGenericModelSQLitePtr& venueLocation) override;
    // The host's own target list replaces a venue: forgets the venue without ending anything.
    void forgetNavigationTargetVenueLocation() { navigationTargetVenueLocation_ = nullptr; }
    // Replaces the targets of the running task (true), restarts navigation when there is no
    // task or the list is empty (true), or answers false.
    bool updateNavigationTargetsOfTask(const std::vector<cl::LocationPtr>& targets);
    void endNavigationMode() override;
    // Display state 2.
    bool isInNavigationMode() const;
    // The marker of the displayed level that shows the target, or null.
    QVLIndoorMapsMarkerWrapperPtr navigationTargetMarker() const;
    // Runs the route task again from that position while navigating.
    void calculateNavigationPathsForIndoorLocationIfNecessary(const cl::LocationPtr& location);
    // Handles one route result (main thread).
    void calculatedNavigationRouteHasApproachedNavigationTarget(RouteSteps routeSteps,
                                                                bool approached);
    std::shared_ptr<TWSDKNavigationTask> activeNavigationTask() const {
        return activeNavigationTask_;
    }
    // nullopt: no result yet; empty: an empty result. Kept after navigation ends.
    const std::optional<RouteSteps>& lastCalculatedNavigationRoute() const {
        return lastCalculatedNavigationRoute_;
    }
    TWSDKNavigationTurnByTurnDirectionsModelPtr lastCalculatedTurnByTurnDirections() const {
        return lastCalculatedTurnByTurnDirections_;
    }
    // Each result sets it from its task; the route cut and the turn arrow read it.
    void setLastCalculatedTurnByTurnDirections(TWSDKNavigationTurnByTurnDirectionsModelPtr model) {
        lastCalculatedTurnByTurnDirections_ = std::move(model);
    }
    // A route has been requested from a position reported to this view.
    bool hasActiveNavigation() const override { return hasActiveNavigation_; }

    // --- host settings
    bool hideNonTargetMarkersDuringNavigation() const {
        return hideNonTargetMarkersDuringNavigation_;
    }
    void setHideNonTargetMarkersDuringNavigation(bool hide) {
        hideNonTargetMarkersDuringNavigation_ = hide;
    }
    bool useBarrierFreeNavigation() const { return useBarrierFreeNavigation_; }
    void setUseBarrierFreeNavigation(bool barrierFree) { useBarrierFreeNavigation_ = barrierFree; }
    // Stored for the host; nothing reads it.
    float navigationPathUpdateInterval() const { return navigationPathUpdateInterval_; }
    void setNavigationPathUpdateInterval(float interval) {
        navigationPathUpdateInterval_ = interval;
    }
    // The target marker's own clustering exclusion before navigation took it out.
    bool markerHasBeenExcludedFromClusteringPriorToNavigation() const {
        return markerHasBeenExcludedFromClusteringPriorToNavigation_;
    }

    // --- chain overrides
    // Route run first, then the position layer's handling.
    void newIndoorLocationCalculated(const cl::LocationPtr& location) override;
    // The position layer's handling, then a route run after `positionMarkerSpeed` seconds.
    void didRangeBeacons() override;
    // The chain below, with a completion that runs the route again from the known position.
    void setLevelPlanWithLevelPlanChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
        std::function<void()> completion) override;
    // While navigating with hidden non-target markers: only target markers are visible.
    bool markerIsVisible(const QVLIndoorMapsMarkerWrapper& marker) const override;
    // The drawn route goes together with a stale position.
    void invalidateCurrentIndoorLocation() override;

    // --- route drawing
    // Empties "currentNavigationRoutes" and forgets the level-change marker.
    void removeAllNavigationPaths();

    // --- route display (QVLIndoorMapNavigationView+RouteDisplay.cpp)
    bool drawLevelSwitchIcons() const { return drawLevelSwitchIcons_; }
    void setDrawLevelSwitchIcons(bool draw) { drawLevelSwitchIcons_ = draw; }
    // The level-change marker placed most recently; null after removeAllNavigationPaths.
    QVLIndoorMapSDKMarkerWrapperPtr levelChangeMarker() const { return levelChangeMarker_; }
    // The polylines of the displayed level, element 0 the current leg (up to the next
    // turn); places the level-change markers as it goes.
    std::vector<Polyline> getRoutesForCurrentLevel(const RouteSteps& routeSteps);
    // Places a level-change (or target) marker at `step` when the route arrives on, leaves
    // or ends on the displayed level there.
    void drawLevelChangeIconIfNeccessary(const TWSDKNavigationRouteStepPtr& previousStep,
                                         const TWSDKNavigationRouteStepPtr& step,
                                         const TWSDKNavigationRouteStepPtr& nextStep);
    // The turn arrow at the next turn, when it belongs on the displayed level.
    void drawTurnArrowIfNecessary(const RouteSteps& routeSteps);
    // The host's arrow or the bundle's "direction_arrow", in the arrow colour.
    gfx::ImagePtr directionsArrowMarkerIcon() const;
    // A level change (7 up, 8 down) or the target ("target") as a map pin or, not for a map
    // marker, as a template image for the banner.
    static gfx::ImagePtr levelSwitchIconForDirection(
        std::int64_t direction, const std::string& neighbourType,
        const std::shared_ptr<QVLIndoorMapNavigationDelegate>& delegate, bool forMapMarker);

    // --- panels (QVLIndoorMapNavigationView+Panels.cpp)
    std::shared_ptr<QVLWendmoorNavigationTopView> turnByTurnTopView() const;
    std::shared_ptr<QVLWendmoorNavigationTopView> nextTurnByTurnTopView() const;
    std::shared_ptr<QVLWendmoorNavigationBottomView> navigationBottomView() const;
    std::shared_ptr<ui::LayoutConstraint> navigationTopViewTopConstraint() const;
    std::shared_ptr<ui::LayoutConstraint> navigationBottomViewBottomConstraint() const;
    // Slides the banner and the summary bar in or out over 0.5 s, as the host allows.
    void toggleNavigationViewsWithBottomVisibility(bool bottomVisible, bool topVisible);
    // A request to show the info sheet is dropped while the banner is out.
    void toggleMarkerInfoBottomView(bool show) override;

  protected:
    // The banners and the summary bar, parked and hidden.
    void createNavigationPanels();

  private:
    std::shared_ptr<QVLIndoorMapNavigationView> sharedNavigationView();
    void resumeRunningPlatformTask();
    std::shared_ptr<TWSDKNavigationTask> makeNavigationTask(
        const std::vector<cl::LocationPtr>& targets);
    // The platform's callback, on any thread: to the main queue, then the task check.
    static void routeTaskDeliveredResult(const std::weak_ptr<QVLIndoorMapNavigationView>& weakView,
                                         const std::shared_ptr<TWSDKNavigationTask>& task,
                                         const RouteSteps& routeSteps, bool approached);
    void handleRouteTaskResult(const std::shared_ptr<TWSDKNavigationTask>& task,
                               const RouteSteps& routeSteps, bool approached);
    void updateRouteDirectionFromSteps(const RouteSteps& routeSteps);
    // Panel steps of a route result and of a new target (+PanelUpdates.cpp).
    void showNavigationPanelsForResult();
    void setNavigationTargetLabelText(const std::string& text);
    void markTargetLevelInLevelSwitcher(const RouteSteps& routeSteps);
    void drawRouteForResult(const RouteSteps& routeSteps);
    void drawRouteLines(const std::vector<Polyline>& polylines);
    std::shared_ptr<QVLIndoorMapNavigationDelegate> hostDelegate() const;
    bool locationIsOnDisplayedLevel(const cl::Location& location) const;
    bool mapAdapterIsQuorvelMapEngine() const;
    // The direction code of the last result's current direction; 0 without one.
    std::int64_t currentTurnByTurnDirection() const;
    std::int64_t displayState() const;

    // Target marker and clustering (QVLIndoorMapNavigationView+Markers.cpp).
    void excludeTargetMarkerFromClustering();
    void restoreTargetMarkerClustering();
    bool markerShowsNavigationTarget(const QVLIndoorMapsMarkerWrapper& marker) const;

    std::vector<cl::LocationPtr> navigationTargets_;
    TWGenericModelSQLitePtr navigationTargetVenueLocation_;
    std::shared_ptr<TWSDKNavigationTask> activeNavigationTask_;
    std::optional<RouteSteps> lastCalculatedNavigationRoute_;
    TWSDKNavigationTurnByTurnDirectionsModelPtr lastCalculatedTurnByTurnDirections_;
    bool hasActiveNavigation_ = false;
    bool hideNonTargetMarkersDuringNavigation_ = false;
    bool useBarrierFreeNavigation_ = false;
    float navigationPathUpdateInterval_ = 1.0f;
    bool markerHasBeenExcludedFromClusteringPriorToNavigation_ = false;
    // The marker navigation took out of clustering, until it is given back its setting.
    std::shared_ptr<QVLIndoorMapDefaultMarkerWrapper> clusteringExcludedTargetMarker_;

    bool drawLevelSwitchIcons_ = true;
    QVLIndoorMapSDKMarkerWrapperPtr levelChangeMarker_;

    std::weak_ptr<QVLWendmoorNavigationTopView> turnByTurnTopView_;
    std::weak_ptr<QVLWendmoorNavigationTopView> nextTurnByTurnTopView_;
    std::weak_ptr<QVLWendmoorNavigationBottomView> navigationBottomView_;
    std::weak_ptr<ui::LayoutConstraint> navigationTopViewTopConstraint_;
    std::weak_ptr<ui::LayoutConstraint> navigationBottomViewBottomConstraint_;
};
