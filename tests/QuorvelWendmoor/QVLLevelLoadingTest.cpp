/*
 * Tests for loading and showing levels in QVLIndoorMapCoreView against the shared
 * tarnwick::Controller loaded with the sample building. The controller's delivery modes set how
 * each answer arrives: inside the call, through the main queue, from a worker thread, or never.
 * The fixture builds a QVLWendmoor, takes its core map view and installs a host delegate that
 * records level reports. TearDown waits out pool work and main-queue tasks before resetting the
 * controller. The fixture tests cover which plan form a level gets (picture, tile file or URL
 * tiles), the first camera jump, level lists and names, default-level reporting and the
 * low-resolution placeholder. Two free tests check the pure plan-form choice and tile URL
 * construction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/URL.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/TileLayer/MapTileNode.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanImageModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesFileModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesUrlModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView+LevelChange.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/InertMapWrapper.h"
#include "support/ThreadPoolHold.h"

namespace {

using tarnwick::DeliveryMode;

// A host delegate that answers the level reports it is told to and records them.
class RecordingHostDelegate : public QVLWendmoorDelegate {
  public:
    // These flags control what the responds-to queries return; `calls` collects "selected N" and
    // "detected N" in the order they arrive.
    bool answersSelection = false;
    bool answersDetection = false;
    std::vector<std::string> calls;

    // The view is expected to ask this first, and to skip the report when it returns false.
    bool respondsToUserDidSelectLevelViaLevelSwitcher() const override { return answersSelection; }
    void userDidSelectLevelViaLevelSwitcher(std::int64_t level) override {
        calls.push_back("selected " + std::to_string(level));
    }
    bool respondsToDetectedLevelChangeToNewLevel() const override { return answersDetection; }
    void detectedLevelChangeToNewLevel(std::int64_t level) override {
        calls.push_back("detected " + std::to_string(level));
    }
};

class LevelLoadingTest : public ::testing::Test {
  protected:
    // The controller is shared across tests, so it is reset before the venue file is loaded. A
    // failed load aborts the test and prints the controller's error text.
    void SetUp() override {
        controller()->reset();
        auto loaded = controller()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        ASSERT_TRUE(loaded) << loaded.error;
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        view = wendmoor->mapView();
        host = std::make_shared<RecordingHostDelegate>();
        wendmoor->setQuorvelMapViewDelegate(host);
    }
    void TearDown() override {
        view.reset();
        wendmoor.reset();
        // Let late worker deliveries land before the platform is reset: those still on the
        // pool are waited for, however long they take, then the run loop serves what they
        // and the views left.
        EXPECT_TRUE(qv_test::finishThePoolsWorkAndItsMainQueueTasks());
        dispatch::RunLoop::main().runFor(1.0);
        controller()->reset();
    }

    // Process-wide instance, which is why it is reset in both SetUp and TearDown: without that,
    // state from one test would carry into the next.
    static std::shared_ptr<tarnwick::Controller> controller() {
        return tarnwick::Controller::shared();
    }

    // Null when no level plan handler is installed yet.
    QVLWendmoorLevelPlanChangeModelPtr shownModel() const {
        auto handler = view->currentLevelPlanHandler();
        return handler ? handler->levelPlanChangeModel() : nullptr;
    }

    // Null unless the current handler is the picture kind and its ground overlay already holds an
    // icon. It is therefore also null while a tile form is shown or while the picture is still
    // pending.
    gfx::ImagePtr shownPicture() const {
        auto handler = std::dynamic_pointer_cast<QVLIndoorMapCoreLevelPlanImageModelHandler>(
            view->currentLevelPlanHandler());
        auto overlay = handler ? handler->currentLevelPlanGroundOverlay() : nullptr;
        return overlay ? overlay->icon() : nullptr;
    }

    // Declared first, so it is constructed before the views and destroyed after them.
    BackendChoiceGuard backend;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapCoreView> view;
    std::shared_ptr<RecordingHostDelegate> host;
};

// The same view reloads level 1 once per mode. The host answers only detection, so the only report
// expected is "detected 1".
TEST_F(LevelLoadingTest, LevelByNumberIsShownAsAPictureInEveryDeliveryMode) {
    host->answersDetection = true;
    const DeliveryMode modes[] = {DeliveryMode::Immediate, DeliveryMode::MainQueue,
                                  DeliveryMode::WorkerThread, DeliveryMode::Never};
    for (auto mode : modes) {
        // Tags any failure with the current mode's integer value.
        SCOPED_TRACE(static_cast<int>(mode));
        controller()->behaviour().setDeliveryModeForAll(mode);
        host->calls.clear();
        int completions = 0;
        ASSERT_TRUE(view->loadLevelWithLevelNumber(1, QVLLevelPlanFittingBehaviourFitBounds,
                                                   [&] { ++completions; }));
        // Outside a window the plan is shown (and the host told) at once.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(host->calls, std::vector<std::string>{"detected 1"});
        EXPECT_EQ(view->currentLevelNumber(), 1);
        ASSERT_TRUE(std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeImageModel>(shownModel()));
        // In the Never mode the picture model is installed but no picture arrives, so the wait
        // below is skipped.
        if (mode == DeliveryMode::Never) {
            EXPECT_FALSE(shownPicture());
            continue;
        }
        // The asynchronous modes need the run loop turning before the picture arrives.
        ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return shownPicture() != nullptr; }));
        auto picture = shownPicture();
        // The shown picture fits within kQVLWendmoorLevelplanDimension on its longer side, and the
        // latest recorded request asked for exactly that size.
        EXPECT_LE(std::max(picture->pixelWidth(), picture->pixelHeight()),
                  kQVLWendmoorLevelplanDimension);
        EXPECT_EQ(controller()->recordedRequests().back().maximumDimension,
                  kQVLWendmoorLevelplanDimension);
    }
}

// A level number the venue lacks is refused, and with the venue unloaded even level 1 is refused.
// In both cases the call returns false, the completion never runs and no handler is installed.
TEST_F(LevelLoadingTest, AnUnknownLevelOrNoVenueStartsNothing) {
    bool ran = false;
    EXPECT_FALSE(view->loadLevelWithLevelNumber(42, 0, [&] { ran = true; }));
    controller()->unloadVenue();
    EXPECT_FALSE(view->loadLevelWithLevelNumber(1, 0, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(view->currentLevelPlanHandler());
}

// A map adapter that can show no form of plan at all.
class NoPlanFormAdapter final : public fake::InertMapWrapper {
  public:
    bool supportsGroundOverlays() const override { return false; }
    bool supportsTileUrls() const override { return false; }
    bool supportsTileFiles() const override { return false; }
};

TEST_F(LevelLoadingTest, ABackendWithoutAnyPlanFormLoadsNothing) {
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    view->setMapViewWrapper(std::make_shared<NoPlanFormAdapter>());
    // Cleared so that the final check sees only requests made by this load.
    controller()->clearRecordedRequests();
    // Shared with the completion, which the view may keep beyond the test.
    const auto ran = std::make_shared<bool>(false);
    // The level is found, so the switch counts as started; the backend then takes nothing.
    EXPECT_TRUE(view->loadLevelWithLevelNumber(1, 0, [ran] { *ran = true; }));
    // Gives any asynchronous path a chance to run before the checks that nothing happened.
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_FALSE(*ran);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_FALSE(view->currentLevelPlanHandler());
    // Nothing is requested from the controller at all, not merely left unshown.
    EXPECT_TRUE(controller()->recordedRequests().empty());
}

// The view is in a window, delivery is immediate and no camera is set yet. Under FitIfNoCamera,
// the first level load moves the camera onto the plan within the same call.
TEST_F(LevelLoadingTest, AFirstLevelJumpsTheCameraOntoThePlanBeforeTheFade) {
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(wendmoor);
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    ASSERT_FALSE(view->mapViewHasInitialCameraPositionAlready());
    ASSERT_TRUE(view->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitIfNoCamera, {}));
    auto camera = view->mapViewWrapper()->camera();
    ASSERT_TRUE(camera);
    // The target only has to land within 1e-4 degrees of these coordinates.
    EXPECT_NEAR(camera->target().latitude, 47.40027, 1e-4);
    EXPECT_NEAR(camera->target().longitude, 8.50064, 1e-4);
    EXPECT_TRUE(shownPicture());  // delivered inside the call: there before the show
    // Lets the fade finish before the view leaves the window.
    dispatch::RunLoop::main().runFor(1.0);
    wendmoor->removeFromSuperview();
}

// With beta tiling and a tile-file preference, level 2 gets a tile-file model whose path names
// level-2.mbtiles and whose layer is attached to the view's map adapter.
TEST_F(LevelLoadingTest, BetaTilingTakesTheFileOrThePictureByPattern) {
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatTilesFile);
    ASSERT_TRUE(view->loadLevelWithLevelNumber(2, 0, {}));
    auto file = std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesFileModel>(shownModel());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->absoluteMbTilesFilePath());
    EXPECT_NE(file->absoluteMbTilesFilePath()->find("level-2.mbtiles"), std::string::npos);
    EXPECT_EQ(file->tilesFileLayer()->mapView(), view->mapViewWrapper());

    // With the URL pattern member turned off, the same preference falls back to a picture,
    // matching the chooser row whose pattern flag is false.
    controller()->behaviour().setEnabled(tarnwick::OptionalMember::LevelPlanTilesUrlPattern, false);
    ASSERT_TRUE(view->loadLevelWithLevelNumber(1, 0, {}));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeImageModel>(shownModel()));
}

// With beta tiling and no format set, the handler is the URL-tile kind and it holds a layer.
TEST_F(LevelLoadingTest, BetaTilingWithTheAutomaticFormatTakesUrlTiles) {
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    ASSERT_TRUE(view->loadLevelWithLevelNumber(0, 0, {}));
    auto handler = std::dynamic_pointer_cast<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler>(
        view->currentLevelPlanHandler());
    ASSERT_TRUE(handler);
    EXPECT_TRUE(handler->tileUrlLayer());
}

// The tiles an engine tile layer holds, over every zoom, that `counts` accepts.
template <class Predicate>
std::size_t countTiles(const MapTileNode& layer, Predicate counts) {
    std::size_t count = 0;
    for (const auto& [zoom, tiles] : layer.mapTiles()) {
        count += static_cast<std::size_t>(std::count_if(
            tiles.begin(), tiles.end(), [&](const auto& tile) { return counts(*tile); }));
    }
    return count;
}

std::size_t tileCount(const MapTileNode& layer) {
    return countTiles(layer, [](const SingleMapTileNode&) { return true; });
}

std::size_t finishedTileCount(const MapTileNode& layer) {
    return countTiles(layer, [](const SingleMapTileNode& tile) { return tile.finishedLoading(); });
}

std::size_t tileWithPictureCount(const MapTileNode& layer) {
    return countTiles(layer,
                      [](const SingleMapTileNode& tile) { return tile.tileImage() != nullptr; });
}

// The platform hands the tile file over later, from one of its threads: the level shows
// it, the engine asks for the tiles it needs, and the answers, read from the file off the
// main thread, reach the engine's tiles.
TEST_F(LevelLoadingTest, ATileFileHandedOverLateFromAPlatformThreadFillsTheEnginesTiles) {
    // Every answer arrives inside the call except the tile file, which a worker thread hands over.
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    controller()->behaviour().setDeliveryMode(tarnwick::Callback::LevelPlanTilesFile,
                                              DeliveryMode::WorkerThread);
    wendmoor->setUseBetaMapTilingInQuorvelEngine(true);
    wendmoor->setPreferredLevelplanFormat(QVLLevelplanFormatTilesFile);
    // The window and layout give the engine a size, so it has tiles to ask for.
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(wendmoor);
    window->layoutIfNeeded();
    auto& loop = dispatch::RunLoop::main();
    ASSERT_TRUE(view->loadLevelWithLevelNumber(2, 0, {}));

    auto fileModel = [&] {
        return std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesFileModel>(shownModel());
    };
    // Waits up to 10 seconds, because the file model appears only once the worker's delivery has
    // reached the view.
    ASSERT_TRUE(loop.runUntil([&] { return fileModel() != nullptr; }, 10.0));
    const auto adapter =
        std::dynamic_pointer_cast<QVLMapEngineTilesFileLayerWrapper>(fileModel()->tilesFileLayer());
    ASSERT_TRUE(adapter);
    const auto layer = std::dynamic_pointer_cast<MapTileNode>(adapter->tileLayer());
    ASSERT_TRUE(layer);
    // A map on the tile layer shows that the adapter attached it to the engine.
    EXPECT_TRUE(layer->map());
    // Frames let the engine check its tiles and ask for them.
    loop.runFor(0.1);
    ASSERT_GT(tileCount(*layer), 0u);
    // The lookups run on the pool; their answers come back through the main queue. Once
    // both are through, every tile asked for has its answer, however long the lookups took.
    ASSERT_TRUE(qv_test::finishThePoolsWorkAndItsMainQueueTasks());
    // Every tile has finished loading, and at least one has a picture. The finished count may
    // exceed the picture count.
    EXPECT_EQ(finishedTileCount(*layer), tileCount(*layer));
    EXPECT_GT(tileWithPictureCount(*layer), 0u);
    wendmoor->removeFromSuperview();
}

// Table test for QVLChooseLevelPlanForm, where the row order in the table matters, not the field
// names. For example, the Google Maps rows with the flags set and the value 1 give TilesUrl while
// hostLayer is false, and TilesFile once it is true. The value 2 gives Image while ground overlays
// are available, and TilesUrl in the last row, where the first flag is false.
TEST(QVLLevelPlanFormChoiceTest, FirstApplicableRuleDecides) {
    using F = QVLLevelPlanForm;
    struct Case {
        bool g, f, u, pattern;
        int64_t format;
        bool google, hostLayer;
        F expected;
    };
    const Case cases[] = {
        // engine without beta tiling: pictures only
        {true, false, false, true, 0, false, false, F::Image},
        {true, false, false, true, 1, false, false, F::Image},
        // engine with beta tiling
        {true, true, true, true, 1, false, false, F::TilesFile},
        {true, true, true, false, 1, false, false, F::Image},
        {true, true, true, true, 0, false, false, F::TilesUrl},
        {true, true, true, true, 2, false, false, F::Image},
        // a backend with files but no URL tiles
        {true, true, false, true, 0, false, false, F::TilesFile},
        // Google Maps: the file form needs the host's synchronous tile layer
        {true, true, true, true, 0, true, false, F::TilesUrl},
        {true, true, true, true, 1, true, false, F::TilesUrl},
        {true, true, true, true, 1, true, true, F::TilesFile},
        {true, true, true, true, 2, true, false, F::Image},
        // no ground overlays: a picture preference cannot be served
        {false, true, true, true, 2, false, false, F::TilesUrl},
    };
    // Each row is copied into the inputs in field order. On failure the message prints the four
    // flags as digits, followed by the format and the Google flags.
    for (const auto& c : cases) {
        QVLLevelPlanFormChoiceInputs in{c.g, c.f, c.u, c.pattern, c.format, c.google, c.hostLayer};
        EXPECT_EQ(QVLChooseLevelPlanForm(in), c.expected)
            << c.g << c.f << c.u << c.pattern << " format " << c.format << " google " << c.google
            << c.hostLayer;
    }
}

// Traced from the rows: %zoom% and %x% are copied, while %y% becomes 2^zoom - 1 - y. With x 3, y
// 2, zoom 2 that gives 4 - 1 - 2 = 1. At zoom 20, row 0 gives 1048575. With y 5 at zoom 1, it
// gives 2 - 1 - 5 = -4.
TEST(QVLLevelTileUrlConstructorTest, RowsCountFromTheSouth) {
    struct Case {
        std::string pattern;
        uint64_t x, y, zoom;
        std::string expected;
    };
    const Case cases[] = {
        {"http://t.invalid/%zoom%/%x%/%y%.png", 1, 0, 1, "http://t.invalid/1/1/1.png"},
        {"http://t.invalid/%zoom%/%x%/%y%.png", 3, 2, 2, "http://t.invalid/2/3/1.png"},
        {"http://t.invalid/%y%-%y%/%zoom%", 0, 0, 20, "http://t.invalid/1048575-1048575/20"},
        // a row outside the zoom's range gives a negative row
        {"http://t.invalid/%y%", 0, 5, 1, "http://t.invalid/-4"},
        // missing placeholders stay missing
        {"http://t.invalid/static.png", 1, 1, 1, "http://t.invalid/static.png"},
    };
    for (const auto& c : cases) {
        auto url = QVLLevelTileUrlConstructor(c.pattern)(c.x, c.y, c.zoom);
        ASSERT_TRUE(url) << c.pattern;
        EXPECT_EQ(url->absoluteString(), c.expected);
    }
    // Text that does not parse as a URL after substitution yields no URL.
    EXPECT_FALSE(QVLLevelTileUrlConstructor("not a url %x%")(0, 0, 0));
}

// Without level names the item texts are the level numbers. The list must come out ascending or
// descending as asked, each item must carry user info, and the invalid level number must leave no
// level loaded.
TEST_F(LevelLoadingTest, LevelListIsSortedBothWays) {
    for (bool descending : {false, true}) {
        // Shared with the completion, which may still run after a failed assertion has ended this
        // loop pass.
        const auto done = std::make_shared<bool>(false);
        view->retrieveLevelsFromTarnwickUsingLevelNames(
            false, descending, kQVLWendmoorInvalidLevelNumber, [done] { *done = true; });
        ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return *done; }));
        std::vector<std::string> texts;
        for (const auto& item : view->levels()) {
            texts.push_back(item->itemText());
            EXPECT_TRUE(item->userInfo());
        }
        const std::vector<std::string> expected =
            descending ? std::vector<std::string>{"2", "1", "0", "-1"}
                       : std::vector<std::string>{"-1", "0", "1", "2"};
        EXPECT_EQ(texts, expected);
    }
    EXPECT_FALSE(view->currentLevelPlanHandler());  // no level loaded
}

TEST_F(LevelLoadingTest, LevelNamesBecomeTheItemTexts) {
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::WorkerThread);
    // Shared with the completion: the platform answers from a worker thread, and an
    // assertion may end the test before the answer is in.
    const auto done = std::make_shared<bool>(false);
    view->retrieveLevelsFromTarnwickUsingLevelNames(true, false, kQVLWendmoorInvalidLevelNumber,
                                                    [done] { *done = true; });
    ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return *done; }));
    ASSERT_EQ(view->levels().size(), 4u);
    // With level names requested, the item text is the name, and the first item in ascending order
    // is the parking level.
    EXPECT_EQ(view->levels()[0]->itemText(), "Parking level");
}

// Asking for kQVLWendmoorDefaultLevelNumber loads the venue's first level, 0, yet the host is told
// the constant itself, not 0. When both questions are answered, only the selection report is made;
// when neither is, no report is made.
TEST_F(LevelLoadingTest, DefaultLevelShowsTheFirstStoreLevelAndReportsTheNumberAskedFor) {
    struct Case {
        bool selection, detection;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, true, {"selected -2147483646"}},
        {false, true, {"detected -2147483646"}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        host->answersSelection = c.selection;
        host->answersDetection = c.detection;
        host->calls.clear();
        const auto done = std::make_shared<bool>(false);
        view->retrieveLevelsFromTarnwickUsingLevelNames(
            false, false, kQVLWendmoorDefaultLevelNumber, [done] { *done = true; });
        ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return *done; }));
        EXPECT_EQ(host->calls, c.calls);
        ASSERT_TRUE(shownModel());
        EXPECT_EQ(shownModel()->levelNumber(), 0);  // the store's first level
    }
}

// Level 77 does not exist, but with immediate delivery the completion runs within the call and the
// host is still told "selected 77". No handler is installed.
TEST_F(LevelLoadingTest, ADefaultLevelThatCannotBeLoadedIsStillReported) {
    host->answersSelection = true;
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    bool done = false;
    view->retrieveLevelsFromTarnwickUsingLevelNames(false, false, 77, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(host->calls, std::vector<std::string>{"selected 77"});
    EXPECT_FALSE(view->currentLevelPlanHandler());
}

// A picture the platform already holds (the level was shown before) fills the
// placeholder at once, without asking for it.
TEST_F(LevelLoadingTest, LowResolutionPlaceholderTakesAPictureThePlatformAlreadyHolds) {
    // Level 0 is shown once so that the platform holds its picture, then level 1 is loaded so that
    // level 0 is no longer current.
    controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    ASSERT_TRUE(view->loadLevelWithLevelNumber(0, 0, {}));
    ASSERT_TRUE(shownPicture());
    ASSERT_TRUE(view->loadLevelWithLevelNumber(1, 0, {}));

    wendmoor->setShowLowResolutionFallbackImage(true);
    wendmoor->setLowResolutionFallbackImageDimension(40);
    // The real plan never comes: the placeholder stays to be looked at.
    controller()->behaviour().setDeliveryMode(tarnwick::Callback::LevelPlanImage,
                                              DeliveryMode::Never);
    controller()->clearRecordedRequests();
    // The real plan is never delivered, so the icon checked below can only be the placeholder
    // taken from the held picture.
    ASSERT_TRUE(view->loadLevelWithLevelNumber(0, 0, {}));
    auto placeholder = view->currentLevelPlanHandler()->lowResolutionImageOverlayWrapper();
    ASSERT_TRUE(placeholder);
    const auto picture = placeholder->icon();
    ASSERT_TRUE(picture);
    EXPECT_LE(std::max(picture->pixelWidth(), picture->pixelHeight()), 40);

    std::vector<std::pair<std::string, std::int64_t>> asked;
    for (const auto& request : controller()->recordedRequests()) {
        asked.emplace_back(request.operation, request.maximumDimension);
    }
    // The placeholder came from the synchronous request at 40 pixels, and the asynchronous plan
    // request below never used that size.
    const std::pair<std::string, std::int64_t> held{
        "synchronouslyRequestImageAtRelativeServerRestPath", 40};
    EXPECT_NE(std::find(asked.begin(), asked.end(), held), asked.end());
    // Only the real plan is asked for later, at its own size.
    for (const auto& [operation, dimension] : asked) {
        if (operation == "requestLevelPlanImageWithMaximumDimensionInPixel") {
            EXPECT_NE(dimension, 40);
        }
    }
}

// With main-queue delivery the placeholder exists straight after the call with z-index 0. After a
// tenth of a second the real picture is shown and the handler has dropped the placeholder.
TEST_F(LevelLoadingTest, LowResolutionPlaceholderWaitsUnderTheRealPicture) {
    wendmoor->setShowLowResolutionFallbackImage(true);
    controller()->behaviour().setDeliveryMode(tarnwick::Callback::LevelPlanImage,
                                              DeliveryMode::MainQueue);
    ASSERT_TRUE(view->loadLevelWithLevelNumber(0, 0, {}));
    auto handler = view->currentLevelPlanHandler();
    auto placeholder = handler->lowResolutionImageOverlayWrapper();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->zIndex(), 0);
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(shownPicture());
    EXPECT_FALSE(handler->lowResolutionImageOverlayWrapper());  // the real plan came
}

}  // namespace
