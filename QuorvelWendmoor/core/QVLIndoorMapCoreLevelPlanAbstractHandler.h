#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKImageFloorplanOverlayWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"

class QVLIndoorMapCoreView;
namespace ui {
class ImageView;
}

// Shows one level-plan change model on the internal map view and carries out the visible
// level transition: a screenshot of the old map is laid over the view, the view replaces
// its map adapter, the plan goes on the new map, and the screenshot cross-fades to the new
// map. One subclass per kind of model; the core view keeps one current handler and swaps
// it only when the kind of plan changes. Main thread only.
class QVLIndoorMapCoreLevelPlanAbstractHandler
    : public std::enable_shared_from_this<QVLIndoorMapCoreLevelPlanAbstractHandler> {
  public:
    using Completion = std::function<void()>;

    // Length of the cross-fade from the old map's screenshot to the new map.
    static constexpr double kLevelPlanTransitionDuration = 0.45;

    QVLIndoorMapCoreLevelPlanAbstractHandler() = default;
    // Takes a screenshot still on screen off the view (its fade, if any, lapses).
    virtual ~QVLIndoorMapCoreLevelPlanAbstractHandler();
    QVLIndoorMapCoreLevelPlanAbstractHandler(const QVLIndoorMapCoreLevelPlanAbstractHandler&) =
        delete;
    QVLIndoorMapCoreLevelPlanAbstractHandler& operator=(
        const QVLIndoorMapCoreLevelPlanAbstractHandler&) = delete;

    // The view the handler works on, set by the core view when it makes the handler.
    std::shared_ptr<QVLIndoorMapCoreView> quorvelMapView() const { return quorvelMapView_.lock(); }
    void setQuorvelMapView(const std::weak_ptr<QVLIndoorMapCoreView>& view) {
        quorvelMapView_ = view;
    }

    // The model shown; read by the engine's tile requests off the main thread.
    QVLWendmoorLevelPlanChangeModelPtr levelPlanChangeModel() const {
        return levelPlanChangeModel_.load();
    }

    // Shows the model; the completion (null for none) runs when the transition has ended.
    // The base class runs the set-up every kind shares: the model, level number, plan
    // corners, camera fitting, the screenshot and a new map adapter.
    virtual void setLevelPlanWithLevelPlanChangeModel(
        const QVLWendmoorLevelPlanChangeModelPtr& model, Completion completion);
    // Refreshes the shown plan from the current model; the base class does nothing.
    virtual void updateLevelplanImage() {}
    // Takes everything the handler put on the map off it; the base class clears the
    // low-resolution plan.
    virtual void cleanUpHandler();

    // A low-resolution picture of the platform's plan at z-index 0, shown while the real
    // plan loads. Does nothing while the platform is absent.
    void addTemporaryLowResolutionLevelplan(const TWSDKLevelPlanModelPtr& levelPlan);
    void clearTemporaryLowResolutionLevelplan();
    const QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr& lowResolutionImageOverlayWrapper() const {
        return lowResolutionImageOverlayWrapper_;
    }

    // The cross-fade of the transition started by the last show, then the completion.
    void finishedTransitioningToNewLevelPlanWithCompletion(Completion completion);
    // Runs, in the order of their shows, the completions of fades still under way and
    // forgets them: the core view calls this when it drops the handler for a plan of
    // another kind, so no show's completion is lost. A handler released without it (the
    // view itself goes) lets them lapse.
    void completePendingTransitions();
    // End of the transition: screenshot off, new map fully visible, initial camera values
    // reset, camera animations allowed again.
    void cleanUpMapViewAfterTransistion();
    // Picture of the map view at screen scale.
    gfx::ImagePtr screenshotOfCurrentView() const;
    // Lays a screenshot of the map over it (only while the view is in a window).
    void insertScreenshotWhileTransitioningToNewLevelPlan();
    // The screenshot of the transition under way; null otherwise.
    std::shared_ptr<ui::ImageView> mapViewLevelPlanTransitionView() const {
        return mapViewLevelPlanTransitionView_;
    }

    // Runs `work` on the main thread: at once when already there (so an answer given
    // inside a request call lands before the caller goes on), else as a main-queue task.
    static void performOnMainThread(std::function<void()> work);

  protected:
    // Shows the model through the shared set-up only (no completion); the kinds call this
    // between their own clean-up and their own plan set-up.
    void performSharedLevelPlanSetUp(const QVLWendmoorLevelPlanChangeModelPtr& model);

  private:
    // End of one fade: its own screenshot goes; the rest of the clean-up only when no
    // later show has laid a newer screenshot over the map.
    void cleanUpAfterFade(const std::shared_ptr<ui::ImageView>& transitionView);
    void removeTransitionView(const std::shared_ptr<ui::ImageView>& transitionView);
    // Takes the completion of one fade out of the pending ones and runs it (nothing when
    // it already ran).
    void runPendingCompletion(uint64_t transitionId);
    void applyLowResolutionAnswer(uint64_t requestId, int64_t levelNumber,
                                  const QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr& overlay,
                                  const gfx::ImagePtr& image);

    std::weak_ptr<QVLIndoorMapCoreView> quorvelMapView_;
    std::atomic<QVLWendmoorLevelPlanChangeModelPtr> levelPlanChangeModel_;
    std::shared_ptr<ui::ImageView> mapViewLevelPlanTransitionView_;
    // Screenshots whose fade has not ended yet (a second show within a fade lays a new
    // one over the first); all of them leave the view when the handler goes.
    std::vector<std::shared_ptr<ui::ImageView>> fadingTransitionViews_;
    // Completions of the fades under way, oldest first; each runs exactly once, when its
    // fade ends or when the handler is dropped for another kind of plan.
    struct PendingCompletion {
        uint64_t transitionId;
        Completion completion;
    };
    std::vector<PendingCompletion> pendingCompletions_;
    uint64_t lastTransitionId_ = 0;
    QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr lowResolutionImageOverlayWrapper_;
    // Each low-resolution request gets a number; an answer counts only while its request
    // is still the one under way.
    uint64_t lowResolutionRequestId_ = 0;
};

using QVLIndoorMapCoreLevelPlanAbstractHandlerPtr =
    std::shared_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler>;
