// Levels loaded from the outside platform on a public view in a window, on each backend:
// the completions of transitions cut short, the platform's answers and the low-resolution
// placeholder, what is copied from the caller's parameters, and what happens without the
// platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanImageModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesFileModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesUrlModelHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"

namespace level_transition_test {

using coretest::CoreViewFixture;
using tarnwick::DeliveryMode;
using tarnwick::OptionalMember;

constexpr cl::LocationCoordinate2D kSouthWest{47.4, 8.5};
constexpr cl::LocationCoordinate2D kNorthEast{47.4005, 8.5012};

using Log = std::vector<std::string>;

// Records the level reports into a log it shares with the test's completions; answers the
// Google Maps tile-layer question so that the tile-file form is open on that backend too.
class LoggingHost final : public QVLWendmoorDelegate {
  public:
    explicit LoggingHost(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool respondsToDetectedLevelChangeToNewLevel() const override { return true; }
    void detectedLevelChangeToNewLevel(std::int64_t level) override {
        log_->push_back("detected " + std::to_string(level));
    }
    bool respondsToGoogleMapsSyncTileLayerForLevelChangeModel() const override { return true; }
    std::any googleMapsSyncTileLayerForLevelChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>&) override {
        return {};
    }

  private:
    std::shared_ptr<Log> log_;
};

class LevelTransitionTest : public CoreViewFixture {
  protected:
    void SetUp() override {
        controller()->reset();
        auto loaded = controller()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        ASSERT_TRUE(loaded) << loaded.error;
        controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
        CoreViewFixture::SetUp();
        wendmoor->setQuorvelMapViewDelegate(levelHost);
        // Tile forms open on the engine as well.
        wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    }
    void TearDown() override {
        CoreViewFixture::TearDown();
        controller()->reset();
    }

    static std::shared_ptr<tarnwick::Controller> controller() {
        return tarnwick::Controller::shared();
    }

    // A completion that logs under `name` with the level shown when it runs. It holds
    // what it writes to, and the view only weakly: the view may keep it past the test.
    std::function<void()> logging(const std::string& name) {
        return [log = log, weakView = std::weak_ptr(view), name] {
            if (const auto shown = weakView.lock()) {
                log->push_back(name + " at level " + std::to_string(shown->currentLevelNumber()));
            }
        };
    }

    // A level-plan model of the platform whose picture and tile file do not exist.
    static TWSDKLevelPlanModelPtr levelWithoutContent(std::int64_t level) {
        return TWSDKLevelPlanModel::publishedClass()->initWithLevelNumber(
            level, "Missing", kSouthWest, kNorthEast, 0, "plans/missing.png", "tiles/missing");
    }

    QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr placeholder() const {
        const auto handler = view->currentLevelPlanHandler();
        return handler ? handler->lowResolutionImageOverlayWrapper() : nullptr;
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<LoggingHost> levelHost = std::make_shared<LoggingHost>(log);
};

TEST_P(LevelTransitionTest, AFadeCutShortByAnotherKindOfPlanStillCompletesOnceAndFirst) {
    controller()->behaviour().setEnabled(OptionalMember::LevelPlanTilesUrlPattern, false);
    ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(1, 0, logging("completion 1")));
    ASSERT_TRUE(std::dynamic_pointer_cast<QVLIndoorMapCoreLevelPlanImageModelHandler>(
        view->currentLevelPlanHandler()));
    dispatch::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(log->empty());  // level 1 is still fading in

    // Level 2 comes as URL tiles: the picture handler goes in the middle of its fade.
    controller()->behaviour().setEnabled(OptionalMember::LevelPlanTilesUrlPattern, true);
    ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(2, 0, logging("completion 2")));
    ASSERT_TRUE(std::dynamic_pointer_cast<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler>(
        view->currentLevelPlanHandler()));
    // Level 1's completion ran before level 2's show went on.
    EXPECT_EQ(*log, (Log{"completion 1 at level 1", "detected 1"}));

    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_EQ(*log, (Log{"completion 1 at level 1", "detected 1", "completion 2 at level 2",
                         "detected 2"}));
}

TEST_P(LevelTransitionTest, AnyAnswerOfThePlatformCountsAsLoadedForThePlaceholder) {
    wendmoor->setShowLowResolutionFallbackImage(true);
    struct Case {
        const char* form;
        std::int64_t format;
        DeliveryMode delivery;
        bool placeholder;
    };
    const Case cases[] = {
        // "No picture" or "no file" inside the request: answered, so no placeholder.
        {"picture", QVLLevelplanFormatImage, DeliveryMode::Immediate, false},
        {"file", QVLLevelplanFormatTilesFile, DeliveryMode::Immediate, false},
        // No answer yet: the placeholder stands in.
        {"picture", QVLLevelplanFormatImage, DeliveryMode::Never, true},
        {"file", QVLLevelplanFormatTilesFile, DeliveryMode::Never, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.placeholder ? " unanswered" : " answered"));
        wendmoor->setPreferredLevelplanFormat(c.format);
        controller()->behaviour().setDeliveryMode(tarnwick::Callback::LevelPlanImage, c.delivery);
        controller()->behaviour().setDeliveryMode(tarnwick::Callback::LevelPlanTilesFile,
                                                  c.delivery);
        view->performLevelSwitchWithModel(levelWithoutContent(3),
                                          QVLWendmoorLevelPlanChangeModel::create(), nullptr);
        ASSERT_EQ(view->currentLevelNumber(), 3);
        EXPECT_EQ(placeholder() != nullptr, c.placeholder);
        dispatch::RunLoop::main().runFor(1.0);
    }
}

TEST_P(LevelTransitionTest, APlaceholderThePlatformAlreadyHoldsShowsAtOnce) {
    wendmoor->setShowLowResolutionFallbackImage(true);
    wendmoor->setLowResolutionFallbackImageDimension(64);
    controller()->behaviour().setEnabled(OptionalMember::LevelPlanTilesUrlPattern, false);
    ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(0, 0, {}));  // the platform now holds it
    dispatch::RunLoop::main().runFor(1.0);
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Never);
    controller()->clearRecordedRequests();
    ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(0, 0, {}));
    const auto overlay = placeholder();
    ASSERT_TRUE(overlay);
    // The platform's picture of type 0 at the host's dimension, there before the call
    // returned; the asynchronous request is not needed.
    ASSERT_TRUE(overlay->icon());
    EXPECT_LE(std::max(overlay->icon()->pixelWidth(), overlay->icon()->pixelHeight()), 64);
    EXPECT_EQ(overlay->zIndex(), 0);
    const auto requests = controller()->recordedRequests();
    const auto synchronous =
        std::find_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.operation == "synchronouslyRequestImageAtRelativeServerRestPath";
        });
    ASSERT_NE(synchronous, requests.end());
    EXPECT_EQ(synchronous->maximumDimension, 64);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& request) {
                                return request.operation ==
                                       "requestLevelPlanImageWithMaximumDimensionInPixel";
                            }),
              1);  // only the real plan's picture
}

TEST_P(LevelTransitionTest, WithoutThePlatformClassThereIsNoPlaceholder) {
    wendmoor->setShowLowResolutionFallbackImage(true);
    controller()->behaviour().setEnabled(OptionalMember::LevelPlanTilesUrlPattern, false);
    ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(0, 0, {}));
    const auto handler = view->currentLevelPlanHandler();
    const auto level = levelWithoutContent(0);
    rt::ClassRegistry::ScopedRemoval hidden(TWSDKLevelPlanModel::kClassName);
    handler->addTemporaryLowResolutionLevelplan(level);
    EXPECT_FALSE(handler->lowResolutionImageOverlayWrapper());
}

TEST_P(LevelTransitionTest, ParametersPlaceTheNewCameraAndTheCallerHearsFirst) {
    const cl::LocationCoordinate2D target{47.4002, 8.5004};
    auto parameters = QVLWendmoorLevelPlanChangeModel::create();
    parameters->setInitialMapViewZoom(19.25f);
    parameters->setInitialMapViewCameraTargetCoordinate(target);
    parameters->setScrollingStateAfterLevelChange(QVLWendmoorScrollingStateFollowLocked);
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    ASSERT_TRUE(wendmoor->loadLevelWithLevelNumber(1, parameters, logging("completion")));
    const auto shown = view->currentLevelPlanHandler()->levelPlanChangeModel();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->initialMapViewZoom(), 19.25f);
    EXPECT_EQ(shown->initialMapViewCameraTargetCoordinate(), target);
    EXPECT_EQ(shown->scrollingStateAfterLevelChange(), QVLWendmoorScrollingStateFollowLocked);
    dispatch::RunLoop::main().runFor(1.0);
    const auto placed = camera();
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->zoom(), 19.25, 1e-4);
    EXPECT_NEAR(placed->target().latitude, target.latitude, 1e-6);
    EXPECT_NEAR(placed->target().longitude, target.longitude, 1e-6);
    // A target of its own leaves follow mode whatever state was asked for.
    EXPECT_EQ(wendmoor->mapViewScrollingState(), QVLWendmoorScrollingStateFree);
    EXPECT_EQ(*log, (Log{"completion at level 1", "detected 1"}));
}

TEST_P(LevelTransitionTest, WithoutThePlatformNothingLoadsAndNoCompletionRuns) {
    rt::ClassRegistry::ScopedRemoval hidden(TarnwickSDKController::kClassName);
    // The completions share what they write to: a stray late call must not outlive the test.
    const auto listed = std::make_shared<bool>(false);
    EXPECT_FALSE(
        wendmoor->loadLevelWithLevelNumber(1, 0, [log = log] { log->push_back("completion"); }));
    wendmoor->retrieveLevelsFromTarnwickUsingLevelNames(false, false, 0,
                                                        [listed] { *listed = true; });
    view->performLevelSwitchWithModel(levelWithoutContent(1), 0,
                                      [log = log] { log->push_back("switch"); });
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_FALSE(*listed);
    EXPECT_TRUE(view->levels().empty());
    EXPECT_TRUE(log->empty());
    EXPECT_FALSE(view->currentLevelPlanHandler());
}

INSTANTIATE_TEST_SUITE_P(Backends, LevelTransitionTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);

}  // namespace level_transition_test
