/*
 * Drives the level plan handlers through a public view on the real engine adapter and checks what
 * ends up on the map. Each test builds a view, either inside a window or not, and shows a model
 * through setLevelPlanWithLevelPlanChangeModel. The view then picks a handler by the model's kind,
 * keeps that handler while the kind stays the same, and replaces it when the kind changes. Outside
 * a window a plan is shown at once. Inside a window a screenshot cross-fades on the main run loop,
 * and the completion runs when the fade ends. Low resolution placeholders get their answers from
 * the shared controller, whose delivery mode each test sets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/URL.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanImageModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesFileModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesUrlModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"

namespace {

// These two corners are the plan bounds for every model the fixture builds, and also serve as a
// valid camera target.
constexpr cl::LocationCoordinate2D kSouthWest{47.4, 8.5};
constexpr cl::LocationCoordinate2D kNorthEast{47.4005, 8.5012};

gfx::ImagePtr planPicture() {
    return gfx::Image::filled(8, 8, {200, 180, 120, 255});
}

// A public view on the real engine adapter, in a window or not.
class LevelPlanHandlerTest : public ::testing::Test {
  protected:
    // The controller is shared between tests, so it starts each test empty.
    void SetUp() override { tarnwick::Controller::shared()->reset(); }
    void TearDown() override {
        if (wendmoor) {
            // The view is taken out of any window first, so no view tree keeps it alive once the
            // pointers below are released.
            wendmoor->removeFromSuperview();
        }
        view.reset();
        wendmoor.reset();
        window.reset();
        // Running the loop for a second lets fades and queued answers started by the test finish
        // here, before the shared controller is reset for the next test.
        dispatch::RunLoop::main().runFor(1.0);
        tarnwick::Controller::shared()->reset();
    }

    void makeView(bool inWindow) {
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        // Only a view inside a window gets the screenshot cross-fade. Outside a window the plan is
        // shown without a transition.
        if (inWindow) {
            window = ui::Window::create({0, 0, 320, 480});
            window->addSubview(wendmoor);
        }
        view = wendmoor->mapView();
        ASSERT_TRUE(view);
    }

    // Sets the level, the shared bounds and the fitting behaviour on a fresh model of any kind.
    // Content such as an image or a tile URL is left to the caller.
    template <class Model>
    std::shared_ptr<Model> plan(int64_t level, int64_t fitting = 0) {
        auto model = Model::create();
        model->setLevelNumber(level);
        model->setSouthWestLevelPlanCoordinate(kSouthWest);
        model->setNorthEastLevelPlanCoordinate(kNorthEast);
        model->setLevelPlanFittingBehaviour(fitting);
        return model;
    }

    std::shared_ptr<QVLWendmoorLevelPlanChangeImageModel> imagePlan(int64_t level,
                                                                    int64_t fitting = 0) {
        auto model = plan<QVLWendmoorLevelPlanChangeImageModel>(level, fitting);
        model->setLevelPlanImage(planPicture());
        return model;
    }

    // Shows through the view and reports whether (and when) the completion ran.
    std::shared_ptr<int> show(const QVLWendmoorLevelPlanChangeModelPtr& model) {
        // The counter is shared with the completion so that it stays alive for a completion that
        // runs later on the run loop. It then reads 0 before the fade ends and 1 after.
        auto ran = std::make_shared<int>(0);
        view->setLevelPlanWithLevelPlanChangeModel(model, [ran] { ++*ran; });
        return ran;
    }

    std::shared_ptr<ui::View> adapterView() const { return view->mapViewWrapper()->mapView(); }

    template <class H>
    std::shared_ptr<H> handler() const {
        // The cast yields null when the current handler is of another kind, so asserting on the
        // result also checks which kind the view chose.
        return std::dynamic_pointer_cast<H>(view->currentLevelPlanHandler());
    }

    BackendChoiceGuard backend;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapCoreView> view;
};

TEST_F(LevelPlanHandlerTest, OutsideAWindowThePlanIsShownAtOnce) {
    makeView(false);
    auto model = imagePlan(3);
    auto ran = show(model);
    // Without a window, the completion has already run by the time show returns.
    EXPECT_EQ(*ran, 1);
    auto imageHandler = handler<QVLIndoorMapCoreLevelPlanImageModelHandler>();
    ASSERT_TRUE(imageHandler);
    EXPECT_FALSE(imageHandler->mapViewLevelPlanTransitionView());
    EXPECT_EQ(adapterView()->alpha(), 1.0);
    EXPECT_EQ(view->currentLevelNumber(), 3);
    EXPECT_EQ(model->handler(), imageHandler);
    auto overlay = imageHandler->currentLevelPlanGroundOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->mapView(), view->mapViewWrapper());
    EXPECT_EQ(overlay->zIndex(), kQVLWendmoorZIndexGroundOverlay);
    EXPECT_EQ(overlay->icon(), model->levelPlanImage());
    // No cross-fade ran, so the view is not marked ready to animate camera rotation.
    EXPECT_FALSE(view->readyToAnimateCameraRotationAndViewingAngleUpdates());
}

TEST_F(LevelPlanHandlerTest, InAWindowTheScreenshotCrossFadesOnTheClock) {
    makeView(true);
    auto ran = show(imagePlan(1));
    auto imageHandler = handler<QVLIndoorMapCoreLevelPlanImageModelHandler>();
    auto transition = imageHandler->mapViewLevelPlanTransitionView();
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->superview().get(), view.get());
    EXPECT_EQ(*ran, 0);
    // At 0.3 s the fade is part way, so the adapter's presented alpha lies strictly between 0 and
    // 1 and the completion has not run yet.
    dispatch::RunLoop::main().runFor(0.3);
    EXPECT_EQ(*ran, 0);
    EXPECT_GT(adapterView()->presentationAlpha(), 0.0);
    EXPECT_LT(adapterView()->presentationAlpha(), 1.0);
    // By 0.5 s in total the fade is over: the completion has run once, the screenshot has left the
    // view, and the view is ready to animate.
    dispatch::RunLoop::main().runFor(0.2);
    EXPECT_EQ(*ran, 1);
    EXPECT_FALSE(imageHandler->mapViewLevelPlanTransitionView());
    EXPECT_FALSE(transition->superview());
    EXPECT_EQ(adapterView()->alpha(), 1.0);
    EXPECT_TRUE(view->readyToAnimateCameraRotationAndViewingAngleUpdates());
}

TEST_F(LevelPlanHandlerTest, EachKindOfPlanGoesOnTheNewMapAtThePlanZIndex) {
    makeView(false);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);

    auto url = plan<QVLWendmoorLevelPlanChangeTilesUrlModel>(1);
    url->setAbsoluteTileBaseUrl("http://127.0.0.1:9/%zoom%/%x%/%y%.png");
    EXPECT_EQ(*show(url), 1);
    auto urlHandler = handler<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler>();
    ASSERT_TRUE(urlHandler);
    ASSERT_TRUE(urlHandler->tileUrlLayer());  // held strongly after the show
    EXPECT_EQ(urlHandler->tileUrlLayer()->mapView(), view->mapViewWrapper());
    EXPECT_EQ(urlHandler->tileUrlLayer()->zIndex(), kQVLWendmoorZIndexGroundOverlay);

    auto file = plan<QVLWendmoorLevelPlanChangeTilesFileModel>(2);
    EXPECT_EQ(*show(file), 1);
    auto fileHandler = handler<QVLIndoorMapCoreLevelPlanTilesFileModelHandler>();
    ASSERT_TRUE(fileHandler);
    // The engine adapter finds the plan's tiles through the view as tiling host.
    EXPECT_EQ(view->currentTilesFileLevelPlanHandler(), fileHandler);
    EXPECT_EQ(fileHandler->modelTilesFileLayer(), file->tilesFileLayer());
    EXPECT_EQ(file->tilesFileLayer()->mapView(), view->mapViewWrapper());
    EXPECT_EQ(file->tilesFileLayer()->zIndex(), kQVLWendmoorZIndexGroundOverlay);
    // The URL handler was cleaned up and dropped with its kind.
    EXPECT_FALSE(urlHandler->tileUrlLayer());
}

TEST_F(LevelPlanHandlerTest, AModelOfNoKindShowsNothing) {
    makeView(false);
    // A bare base model has no kind of its own, so no handler is made and the completion never
    // runs. A null model with a null completion leaves the view without a handler as well.
    auto ran = show(QVLWendmoorLevelPlanChangeModel::create());
    EXPECT_EQ(*ran, 0);
    EXPECT_FALSE(view->currentLevelPlanHandler());
    view->setLevelPlanWithLevelPlanChangeModel(nullptr, nullptr);
    EXPECT_FALSE(view->currentLevelPlanHandler());
}

TEST_F(LevelPlanHandlerTest, TheHandlerIsKeptWhileTheKindStaysTheSame) {
    makeView(false);
    show(imagePlan(0));
    auto first = view->currentLevelPlanHandler();
    auto firstOverlay =
        handler<QVLIndoorMapCoreLevelPlanImageModelHandler>()->currentLevelPlanGroundOverlay();
    show(imagePlan(1));
    // Both models are images, so the same handler object is reused, and the first plan's overlay
    // comes off the map.
    EXPECT_EQ(view->currentLevelPlanHandler(), first);
    EXPECT_FALSE(firstOverlay->mapView());  // the previous plan left the map
}

TEST_F(LevelPlanHandlerTest, FittingBehaviourDecidesWhetherThePlanIsFitted) {
    struct Case {
        int64_t behaviour;
        bool viewHasCamera;
        bool fits;
    };
    const Case cases[] = {
        {QVLLevelPlanFittingBehaviourKeepCamera, false, false},
        {QVLLevelPlanFittingBehaviourKeepCamera, true, false},
        {QVLLevelPlanFittingBehaviourFitBounds, true, true},
        {QVLLevelPlanFittingBehaviourFitIfNoCamera, true, false},
        {QVLLevelPlanFittingBehaviourFitIfNoCamera, false, true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh view, so one case's camera state cannot carry into the next.
        makeView(false);
        view->setMapViewHasInitialCameraPositionAlready(c.viewHasCamera);
        show(imagePlan(0, c.behaviour));
        EXPECT_EQ(view->fitToLevelPlanBounds(), c.fits)
            << "behaviour " << c.behaviour << " camera " << c.viewHasCamera;
        EXPECT_TRUE(view->mapViewHasInitialCameraPositionAlready());
    }
}

TEST_F(LevelPlanHandlerTest, InitialTargetLeavesFollowModeAfterTheRequestedScrollingState) {
    makeView(false);
    auto model = imagePlan(0);
    model->setScrollingStateAfterLevelChange(QVLWendmoorScrollingStateFollowLocked);
    model->setInitialMapViewCameraTargetCoordinate(kSouthWest);
    show(model);
    // A camera target given with the model leaves the view in Free scrolling even though
    // FollowLocked was asked for.
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFree);
}

TEST_F(LevelPlanHandlerTest, TransitionEndResetsTheSavedCameraIncludingTheHeading) {
    makeView(false);
    view->setInitialMapViewCameraHeading(90.0);
    auto model = imagePlan(0);
    model->setInitialMapViewZoom(19.0f);
    model->setInitialMapViewCameraTargetCoordinate(kSouthWest);
    // Shown outside a window, the transition ends at once and clears the saved target, zoom and
    // heading. The heading of 90 set above comes back as -1.
    show(model);
    EXPECT_FALSE(cl::LocationCoordinate2DIsValid(view->initialMapViewCameraTargetCoordinate()));
    EXPECT_EQ(view->initialMapViewCameraZoomLevel(), -1.0f);
    EXPECT_EQ(view->initialMapViewCameraHeading(), -1.0);
    // So a later fitted plan comes north up.
    view->setFitToLevelPlanBounds(true);
    auto camera = view->defaultCameraPositionForLevelPlan();
    ASSERT_TRUE(camera);
    // With the heading cleared, the default camera for a fitted plan has a bearing of 0.
    EXPECT_EQ(camera->bearing(), 0.0);
}

TEST_F(LevelPlanHandlerTest, ChangingAShownPictureReplacesItAndDropsThePlaceholder) {
    makeView(false);
    auto model = imagePlan(0);
    show(model);
    auto imageHandler = handler<QVLIndoorMapCoreLevelPlanImageModelHandler>();
    tarnwick::Controller::shared()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
    auto platformPlan = TWSDKLevelPlanModel::publishedClass()->initWithLevelNumber(
        0, "Ground floor", kSouthWest, kNorthEast, 0, "plans/level-0.png", "");
    // With delivery set to Never, the low resolution answer never arrives, so the placeholder
    // below stays on the map at z index 0.
    tarnwick::Controller::shared()->behaviour().setDeliveryModeForAll(
        tarnwick::DeliveryMode::Never);
    imageHandler->addTemporaryLowResolutionLevelplan(platformPlan);
    auto placeholder = imageHandler->lowResolutionImageOverlayWrapper();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->zIndex(), 0);
    EXPECT_EQ(placeholder->mapView(), view->mapViewWrapper());

    auto picture = planPicture();
    // A new picture on the shown model replaces the overlay's icon and removes the placeholder
    // from the handler and from the map.
    model->setLevelPlanImage(picture);
    EXPECT_EQ(imageHandler->currentLevelPlanGroundOverlay()->icon(), picture);
    EXPECT_FALSE(imageHandler->lowResolutionImageOverlayWrapper());
    EXPECT_FALSE(placeholder->mapView());
}

TEST_F(LevelPlanHandlerTest, ALateLowResolutionAnswerOnlyFillsItsOwnPlaceholder) {
    tarnwick::Controller::shared()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
    makeView(false);
    show(imagePlan(0));
    auto imageHandler = handler<QVLIndoorMapCoreLevelPlanImageModelHandler>();
    auto planClass = TWSDKLevelPlanModel::publishedClass();
    auto levelA =
        planClass->initWithLevelNumber(0, "A", kSouthWest, kNorthEast, 0, "plans/level-0.png", "");
    auto levelB =
        planClass->initWithLevelNumber(1, "B", kSouthWest, kNorthEast, 0, "plans/level-1.png", "");
    // Level A's answer is still on its way when level B is shown with its placeholder.
    imageHandler->addTemporaryLowResolutionLevelplan(levelA);
    show(imagePlan(1));
    tarnwick::Controller::shared()->behaviour().setDeliveryModeForAll(
        tarnwick::DeliveryMode::Never);
    // Level A's request is already pending when level B's placeholder is made, and B's own request
    // is never delivered.
    imageHandler->addTemporaryLowResolutionLevelplan(levelB);
    auto placeholderB = imageHandler->lowResolutionImageOverlayWrapper();
    ASSERT_TRUE(placeholderB);
    dispatch::RunLoop::main().runFor(0.1);  // A's answer arrives on the main queue
    // B's placeholder is still empty after A's answer has had time to arrive, so an answer fills
    // only the placeholder of the request that made it.
    EXPECT_FALSE(placeholderB->icon());
}

TEST_F(LevelPlanHandlerTest, ALowResolutionAnswerFillsThePlaceholderWhileItsLevelIsShown) {
    tarnwick::Controller::shared()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
    makeView(false);
    show(imagePlan(0));
    auto imageHandler = handler<QVLIndoorMapCoreLevelPlanImageModelHandler>();
    auto level = TWSDKLevelPlanModel::publishedClass()->initWithLevelNumber(
        0, "A", kSouthWest, kNorthEast, 0, "plans/level-0.png", "");
    tarnwick::Controller::shared()->behaviour().setDeliveryModeForAll(
        tarnwick::DeliveryMode::WorkerThread);
    imageHandler->addTemporaryLowResolutionLevelplan(level);
    auto placeholder = imageHandler->lowResolutionImageOverlayWrapper();
    ASSERT_TRUE(placeholder);
    ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return placeholder->icon() != nullptr; }));
    // The placeholder picture is at most 100 pixels on its longer side.
    EXPECT_LE(std::max(placeholder->icon()->pixelWidth(), placeholder->icon()->pixelHeight()), 100);
}

TEST_F(LevelPlanHandlerTest, ATileFileModelShownAgainShowsItsLayerAgain) {
    makeView(false);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    auto file = plan<QVLWendmoorLevelPlanChangeTilesFileModel>(0);
    show(file);
    // Showing the same file model twice in a row must leave its layer on the map, not detach it.
    show(file);  // the same plan re-shown (as a restore does)
    ASSERT_TRUE(file->tilesFileLayer());
    EXPECT_EQ(file->tilesFileLayer()->mapView(), view->mapViewWrapper());

    auto other = plan<QVLWendmoorLevelPlanChangeTilesFileModel>(1);
    show(other);
    // Another file model takes this layer off the map, but the first model keeps the layer, and
    // showing it again puts it back.
    EXPECT_FALSE(file->tilesFileLayer()->mapView());  // off the map, but kept
    show(file);
    EXPECT_EQ(file->tilesFileLayer()->mapView(), view->mapViewWrapper());
}

TEST_F(LevelPlanHandlerTest, ChangingAShownTileFilePathReattachesTheLayer) {
    makeView(false);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    auto file = plan<QVLWendmoorLevelPlanChangeTilesFileModel>(0);
    show(file);
    // Changing the path while the model is shown keeps its layer attached to the map and stores
    // the new path.
    file->setAbsoluteMbTilesFilePath("/nonexistent/other.mbtiles");
    EXPECT_EQ(file->tilesFileLayer()->mapView(), view->mapViewWrapper());
    EXPECT_EQ(file->absoluteMbTilesFilePath(),
              std::optional<std::string>("/nonexistent/other.mbtiles"));
}

TEST_F(LevelPlanHandlerTest, ARebuiltUrlLayerGoesBackOnTheMap) {
    makeView(false);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    auto url = plan<QVLWendmoorLevelPlanChangeTilesUrlModel>(0);
    url->setAbsoluteTileBaseUrl("http://127.0.0.1:9/a/%zoom%/%x%/%y%.png");
    show(url);
    auto urlHandler = handler<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler>();
    // Setting a constructor on a shown URL model rebuilds the handler's layer, and the rebuilt
    // layer goes back on the map at the plan z index.
    url->setTileUrlConstructor([](uint64_t, uint64_t, uint64_t) {
        return std::make_shared<const ns::URL>(*ns::URL::withString("http://127.0.0.1:9/b.png"));
    });
    ASSERT_TRUE(urlHandler->tileUrlLayer());
    EXPECT_EQ(urlHandler->tileUrlLayer()->mapView(), view->mapViewWrapper());
    EXPECT_EQ(urlHandler->tileUrlLayer()->zIndex(), kQVLWendmoorZIndexGroundOverlay);
}

TEST_F(LevelPlanHandlerTest, ASecondShowWithinTheFadeKeepsItsOwnScreenshot) {
    makeView(true);
    show(imagePlan(0));
    // The first show's fade is left to finish, so the timing below starts from a view with no
    // transition under way.
    dispatch::RunLoop::main().runFor(1.0);
    auto first = show(imagePlan(1));
    dispatch::RunLoop::main().runFor(0.2);
    // The second show starts 0.2 s into the first fade and takes its own screenshot.
    auto second = show(imagePlan(2));
    auto imageHandler = handler<QVLIndoorMapCoreLevelPlanImageModelHandler>();
    auto secondScreenshot = imageHandler->mapViewLevelPlanTransitionView();
    ASSERT_TRUE(secondScreenshot);
    // The flag is cleared by hand so the test can see which fade's end sets it again.
    view->setReadyToAnimateCameraRotationAndViewingAngleUpdates(false);
    // At 0.5 s the first fade ends and runs only its own completion. The second screenshot stays
    // on the view and the flag stays false.
    dispatch::RunLoop::main().runFor(0.3);  // the first fade ends
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 0);
    EXPECT_EQ(secondScreenshot->superview().get(), view.get());
    EXPECT_FALSE(view->readyToAnimateCameraRotationAndViewingAngleUpdates());
    // At 0.7 s, which is 0.5 s after the second show, the second fade ends, removes its own
    // screenshot and marks the view ready.
    dispatch::RunLoop::main().runFor(0.2);  // the second fade ends
    EXPECT_EQ(*second, 1);
    EXPECT_FALSE(secondScreenshot->superview());
    EXPECT_TRUE(view->readyToAnimateCameraRotationAndViewingAngleUpdates());
}

TEST_F(LevelPlanHandlerTest, AHandlerDroppedDuringItsFadeTakesItsScreenshotAlong) {
    makeView(true);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    show(imagePlan(0));
    auto screenshot =
        handler<QVLIndoorMapCoreLevelPlanImageModelHandler>()->mapViewLevelPlanTransitionView();
    ASSERT_TRUE(screenshot);
    auto file = plan<QVLWendmoorLevelPlanChangeTilesFileModel>(1);
    // The file model is another kind, so the image handler is dropped during its fade, and its
    // screenshot leaves the view at once rather than when the fade would have ended.
    show(file);  // another kind: the image handler goes
    EXPECT_FALSE(screenshot->superview());
    dispatch::RunLoop::main().runFor(1.0);
    // After the fade time has passed, no image view at full alpha may still cover the whole view.
    for (const auto& subview : view->subviews()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImageView>(subview) && subview->alpha() == 1.0 &&
                     subview->frame() == view->bounds())
            << "a screenshot stayed over the map";
    }
}

}  // namespace
