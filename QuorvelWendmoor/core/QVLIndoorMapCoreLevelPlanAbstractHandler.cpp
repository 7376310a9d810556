/*
 * Switches the core map view from one level plan to the next with a cross-fade.
 * `performSharedLevelPlanSetUp` stores the model, copies its level, bounds and camera hints into
 * the view, lays a screenshot of the old map over it, and builds a new map view at alpha 0.
 * `finishedTransitioningToNewLevelPlanWithCompletion` then fades the screenshot out and the map
 * in, and keeps the caller's completion under a transition id until that fade ends. Overlapping
 * transitions each own a screenshot, and only the newest fade resets the view. A low-resolution
 * ground overlay can stand in for the plan; its asynchronous image is applied only while a request
 * id and the shown level still match.
 */
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"

#include <algorithm>
#include <utility>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

namespace {

// z-index of the low-resolution picture: below the real plan.
constexpr int64_t kLowResolutionLevelPlanZIndex = 0;
// The pixel size asked for the placeholder image when the core view has no parent view.
constexpr int64_t kDefaultLowResolutionDimension = 100;

// The SDK's own map view, whose alpha the fade animates; null when the core view or its wrapper is
// missing.
std::shared_ptr<ui::View> adapterViewOf(const std::shared_ptr<QVLIndoorMapCoreView>& view) {
    if (!view || !view->mapViewWrapper()) {
        return nullptr;
    }
    return view->mapViewWrapper()->mapView();
}

}  // namespace

QVLIndoorMapCoreLevelPlanAbstractHandler::~QVLIndoorMapCoreLevelPlanAbstractHandler() {
    // A handler dropped during its cross-fade: the fade's completion lapses, so its
    // screenshots would otherwise stay over the map for good.
    for (const auto& transitionView : fadingTransitionViews_) {
        transitionView->removeFromSuperview();
    }
    if (mapViewLevelPlanTransitionView_) {
        mapViewLevelPlanTransitionView_->removeFromSuperview();
    }
    // Detaching the placeholder overlay takes it off the map, not only out of this handler.
    if (lowResolutionImageOverlayWrapper_) {
        lowResolutionImageOverlayWrapper_->setMapView(nullptr);
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::performOnMainThread(std::function<void()> work) {
    if (!work) {
        return;
    }
    // On the main thread the work runs at once and in order; from any other thread it is queued on
    // the main queue and runs later.
    if (dispatch::RunLoop::main().isMainThread()) {
        work();
    } else {
        dispatch::Queue::main()->async(std::move(work));
    }
}

// --- showing --------------------------------------------------------------------------

void QVLIndoorMapCoreLevelPlanAbstractHandler::setLevelPlanWithLevelPlanChangeModel(
    const QVLWendmoorLevelPlanChangeModelPtr& model, Completion completion) {
    // Set-up must come first: it places the screenshot and the new map view that the fade then
    // animates.
    performSharedLevelPlanSetUp(model);
    finishedTransitioningToNewLevelPlanWithCompletion(std::move(completion));
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::performSharedLevelPlanSetUp(
    const QVLWendmoorLevelPlanChangeModelPtr& model) {
    // The model is stored even when null, so `applyLowResolutionAnswer` always compares against
    // the latest request.
    levelPlanChangeModel_.store(model);
    if (!model) {
        return;
    }
    model->setHandler(weak_from_this());
    auto view = quorvelMapView();
    if (!view) {
        return;
    }
    auto parent = view->parentView();
    // Camera updates are suspended before the level, bounds and map view change beneath them.
    view->suspendAutomaticCameraUpdatesTemporarily();
    // A value of -1 leaves the current scrolling state unchanged.
    if (model->scrollingStateAfterLevelChange() != -1 && parent) {
        parent->setMapViewScrollingState(model->scrollingStateAfterLevelChange());
    }
    view->setCurrentLevelNumber(model->levelNumber());
    view->setLevelNumberOnLastUpdate(model->levelNumber());
    view->setNorthEastLevelPlanCoordinate(model->northEastLevelPlanCoordinate());
    view->setSouthWestLevelPlanCoordinate(model->southWestLevelPlanCoordinate());
    // Taken before `initNewMapviewAndConfigureLikeCurrentOne` below, so the screenshot still shows
    // the old plan.
    insertScreenshotWhileTransitioningToNewLevelPlan();

    switch (model->levelPlanFittingBehaviour()) {
        case QVLLevelPlanFittingBehaviourFitBounds:
            view->setFitToLevelPlanBounds(true);
            break;
        case QVLLevelPlanFittingBehaviourKeepCamera:
            view->setFitToLevelPlanBounds(false);
            break;
        // Any other value fits the bounds only when the view has no camera position yet, as on the
        // first plan shown.
        default:
            view->setFitToLevelPlanBounds(!view->mapViewHasInitialCameraPositionAlready());
            break;
    }
    auto initialTarget = model->initialMapViewCameraTargetCoordinate();
    bool hasInitialTarget = cl::LocationCoordinate2DIsValid(initialTarget);
    view->setInitialMapViewCameraTargetCoordinate(initialTarget);
    view->setInitialMapViewCameraZoomLevel(model->initialMapViewZoom());
    if (view->fitToLevelPlanBounds() || model->initialMapViewZoom() >= 0.0f || hasInitialTarget) {
        // The next camera comes from the plan, not from the old map.
        view->setMapViewHasInitialCameraPositionAlready(false);
    }
    // This runs after the model's own scrolling state, so a valid initial target overrides that
    // state with free scrolling.
    if (hasInitialTarget && parent) {
        parent->setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    }
    view->initNewMapviewAndConfigureLikeCurrentOne();
    if (auto adapterView = adapterViewOf(view)) {
        // On screen the new map starts hidden for the fade; off screen no fade runs, so it is
        // shown at once.
        adapterView->setAlpha(view->window() ? 0.0 : 1.0);
    }
}

// --- transition -----------------------------------------------------------------------

gfx::ImagePtr QVLIndoorMapCoreLevelPlanAbstractHandler::screenshotOfCurrentView() const {
    auto view = quorvelMapView();
    if (!view) {
        return nullptr;
    }
    cg::Rect bounds = view->bounds();
    // The image is drawn at the screen's scale and is not opaque: 320×480 points at scale 2 give a
    // 640×960-pixel image.
    gfx::ImageContext context(bounds.size, false, ui::Screen::main().scale());
    view->drawViewHierarchyInRect(context, bounds);
    return context.makeImage();
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::insertScreenshotWhileTransitioningToNewLevelPlan() {
    auto view = quorvelMapView();
    // Without a window nothing is visible to cover, and the finish step below then skips the fade
    // too.
    if (!view || !view->window()) {
        return;
    }
    auto screenshot = screenshotOfCurrentView();
    // Every transition gets a screenshot view of its own: an earlier one still fading
    // belongs to that earlier fade, which removes it when it ends.
    auto transitionView = ui::ImageView::create(screenshot);
    transitionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(transitionView);
    // Pinned to all four edges, so the screenshot covers the whole view and follows any later size
    // change.
    ui::LayoutConstraint::Views views{{"mapViewLevelPlanTransitionView", transitionView}};
    view->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "H:|[mapViewLevelPlanTransitionView]|", {}, views));
    view->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:|[mapViewLevelPlanTransitionView]|", {}, views));
    transitionView->setAlpha(1.0);
    // Brought to the front so that it hides the new map view while that map view sets itself up.
    view->bringSubviewToFront(transitionView);
    mapViewLevelPlanTransitionView_ = transitionView;
    fadingTransitionViews_.push_back(transitionView);
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::finishedTransitioningToNewLevelPlanWithCompletion(
    Completion completion) {
    auto view = quorvelMapView();
    // Without a window the clean-up and the completion run at once, on this call's thread and
    // before it returns.
    if (!view || !view->window()) {
        cleanUpMapViewAfterTransistion();
        if (completion) {
            completion();
        }
        return;
    }
    auto transitionView = mapViewLevelPlanTransitionView_;
    auto adapterView = adapterViewOf(view);
    // Alphas are reset to the start of the fade in case an earlier fade left them part-way.
    if (transitionView) {
        transitionView->setAlpha(1.0);
    }
    if (adapterView) {
        adapterView->setAlpha(0.0);
    }
    // Ids tell overlapping fades apart: two quick level changes get ids 1 and 2, and each fade's
    // end runs only its own completion.
    const uint64_t transitionId = ++lastTransitionId_;
    pendingCompletions_.push_back({transitionId, std::move(completion)});
    std::weak_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler> weakSelf = weak_from_this();
    std::weak_ptr<ui::ImageView> weakTransitionView = transitionView;
    std::weak_ptr<ui::View> weakAdapterView = adapterView;
    ui::View::animate(
        kLevelPlanTransitionDuration,
        [weakTransitionView, weakAdapterView] {
            if (auto fading = weakTransitionView.lock()) {
                fading->setAlpha(0.0);
            }
            if (auto appearing = weakAdapterView.lock()) {
                appearing->setAlpha(1.0);
            }
        },
        [weakSelf, transitionView, transitionId](bool) {
            auto self = weakSelf.lock();
            if (!self) {
                return;  // the handler went; its destructor took the screenshot off
            }
            self->cleanUpAfterFade(transitionView);
            self->runPendingCompletion(transitionId);
        });
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::runPendingCompletion(uint64_t transitionId) {
    auto pending = std::find_if(pendingCompletions_.begin(), pendingCompletions_.end(),
                                [transitionId](const PendingCompletion& entry) {
                                    return entry.transitionId == transitionId;
                                });
    if (pending == pendingCompletions_.end()) {
        return;  // already run when the handler was dropped
    }
    Completion completion = std::move(pending->completion);
    // The entry is erased before the call, so a completion that starts another transition never
    // finds its own entry again.
    pendingCompletions_.erase(pending);
    if (completion) {
        completion();
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::completePendingTransitions() {
    // Taken out first: a completion may show the next plan.
    auto pending = std::exchange(pendingCompletions_, {});
    // Completions run in the order their transitions began, without waiting for their fades to
    // end.
    for (auto& entry : pending) {
        if (entry.completion) {
            entry.completion();
        }
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpAfterFade(
    const std::shared_ptr<ui::ImageView>& transitionView) {
    // An older fade that ends while a newer one runs removes only its own screenshot; only the
    // newest fade's end resets the map view and its camera hints.
    bool newestTransition = transitionView == mapViewLevelPlanTransitionView_;
    removeTransitionView(transitionView);
    if (newestTransition) {
        cleanUpMapViewAfterTransistion();
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpMapViewAfterTransistion() {
    // This also covers the path without a window, where no fade ran and the current screenshot is
    // removed here.
    removeTransitionView(mapViewLevelPlanTransitionView_);
    auto view = quorvelMapView();
    if (!view) {
        return;
    }
    if (auto adapterView = adapterViewOf(view)) {
        adapterView->setAlpha(1.0);
    }
    // The invalid coordinate and a zoom of -1 mark that no initial target or zoom is set, which
    // the tests in `performSharedLevelPlanSetUp` read as no camera hint for the next plan.
    view->setInitialMapViewCameraTargetCoordinate(cl::kLocationCoordinate2DInvalid);
    view->setInitialMapViewCameraZoomLevel(-1.0f);
    // A heading saved for a restore belongs to that one plan; left set it would turn
    // every later fitted plan.
    view->setInitialMapViewCameraHeading(-1.0);
    // Camera animation is enabled only for a view in a window; off screen, this flag keeps its
    // current value.
    if (view->window()) {
        view->setReadyToAnimateCameraRotationAndViewingAngleUpdates(true);
    }
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::removeTransitionView(
    const std::shared_ptr<ui::ImageView>& transitionView) {
    // A null view is ignored; otherwise the view leaves the screen, the fading list, and the
    // newest-transition slot if it held that view.
    if (!transitionView) {
        return;
    }
    transitionView->removeFromSuperview();
    std::erase(fadingTransitionViews_, transitionView);
    if (transitionView == mapViewLevelPlanTransitionView_) {
        mapViewLevelPlanTransitionView_ = nullptr;
    }
}

// --- clean-up and low-resolution plan -------------------------------------------------

void QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpHandler() {
    // Clean-up drops only the low-resolution placeholder; transitions in flight finish on their
    // own.
    clearTemporaryLowResolutionLevelplan();
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::clearTemporaryLowResolutionLevelplan() {
    // Any answer still on its way belongs to a placeholder that is gone.
    ++lowResolutionRequestId_;
    // Taken off the map before the reference is dropped, so the overlay does not stay on the map.
    if (lowResolutionImageOverlayWrapper_) {
        lowResolutionImageOverlayWrapper_->setMapView(nullptr);
    }
    lowResolutionImageOverlayWrapper_ = nullptr;
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::addTemporaryLowResolutionLevelplan(
    const TWSDKLevelPlanModelPtr& levelPlan) {
    auto view = quorvelMapView();
    if (!levelPlan || !view || !TWSDKLevelPlanModel::publishedClass()) {
        return;
    }
    // Clearing first keeps at most one placeholder and bumps the request id, so any answer still
    // pending for the old one is ignored.
    clearTemporaryLowResolutionLevelplan();
    auto overlay = QVLIndoorMapSDKWrapperHelper::createGroundOverlay();
    if (!overlay) {
        return;
    }
    overlay->setSouthWestCoordinate(levelPlan->southWestCorner());
    overlay->setNorthEastCoordinate(levelPlan->northEastCorner());
    overlay->setBearing(levelPlan->rotationOfLevelPlanImageInDegrees());
    overlay->setZIndex(kLowResolutionLevelPlanZIndex);
    overlay->setMapView(view->mapViewWrapper());
    lowResolutionImageOverlayWrapper_ = overlay;

    auto parent = view->parentView();
    int64_t dimension =
        parent ? parent->lowResolutionFallbackImageDimension() : kDefaultLowResolutionDimension;
    auto controller = TarnwickSDKController::sharedInstance();
    // A synchronous answer is used straight away, and no asynchronous request is made.
    auto picture = controller ? controller->synchronouslyRequestImageAtRelativeServerRestPath(
                                    levelPlan->relativeImageUrl(), 0, dimension)
                              : nullptr;
    if (picture) {
        overlay->setIcon(picture);
        return;
    }
    // The answer counts only for this request: it is dropped once the placeholder is
    // cleared (the real plan came, or another level is shown).
    uint64_t requestId = lowResolutionRequestId_;
    int64_t levelNumber = levelPlan->levelNumber();
    std::weak_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler> weakSelf = weak_from_this();
    std::weak_ptr<QVLIndoorMapSDKImageFloorplanOverlayWrapper> weakOverlay = overlay;
    levelPlan->requestLevelPlanImageWithMaximumDimensionInPixel(
        dimension, [weakSelf, weakOverlay, requestId, levelNumber](gfx::ImagePtr image) {
            // The callback may arrive on any thread; handler state is read and changed only on the
            // main thread.
            performOnMainThread([weakSelf, weakOverlay, requestId, levelNumber, image] {
                auto self = weakSelf.lock();
                auto requestedOverlay = weakOverlay.lock();
                if (self && requestedOverlay) {
                    self->applyLowResolutionAnswer(requestId, levelNumber, requestedOverlay, image);
                }
            });
        });
}

void QVLIndoorMapCoreLevelPlanAbstractHandler::applyLowResolutionAnswer(
    uint64_t requestId, int64_t levelNumber,
    const QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr& overlay, const gfx::ImagePtr& image) {
    auto shown = levelPlanChangeModel();
    // All must hold: the request id is unchanged (4 captured, a clear since makes it 5, and the
    // answer is dropped), the overlay is still the current one, and the shown model has the
    // requested level.
    bool stillWanted = requestId == lowResolutionRequestId_ &&
                       overlay == lowResolutionImageOverlayWrapper_ && shown &&
                       shown->levelNumber() == levelNumber;
    if (stillWanted && image) {
        overlay->setIcon(image);
    }
}
