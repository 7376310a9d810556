#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKQuorvelMapEngineWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/support/EngineAdapterTest.h"
#include "QuorvelWendmoor/support/MBTilesFixture.h"
#include "support/ThreadPoolHold.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace qvl_map_engine_tiles_file_layer_test {

namespace {

constexpr gfx::Rgba8 kRed{255, 0, 0, 255};
constexpr gfx::Rgba8 kBlue{0, 0, 255, 255};

// A tile-file level plan shown on the engine map adapter, as the core view would show it.
class QVLMapEngineTilesFileLayerTest : public EngineAdapterTest {
  protected:
    QVLMapEngineTilesFileLayerTest() {
        redPath = fixture.createMBTiles("red.mbtiles", {{2, 1, 1, MBTilesFixture::pngTile(kRed)}});
        bluePath =
            fixture.createMBTiles("blue.mbtiles", {{2, 1, 1, MBTilesFixture::pngTile(kBlue)}});
        fileLayer = QVLMapEngineTilesFileLayerWrapper::create();
        fileLayer->setAbsoluteMbTilesFilePath(redPath);
        model->setTilesFileLayer(fileLayer);
        handler->model.store(model);
        coreView->handler.store(handler);
        fileLayer->setMapView(mapWrapper);
        fileLayer->setZIndex(25);
        engineLayer = std::dynamic_pointer_cast<fake::TileLayer>(fileLayer->tileLayer());
    }

    // Asks for tile (1, 2, 2) the way the engine does and waits until the background lookup
    // has ended, delivered or not.
    void requestTileAndWait() {
        mapWrapper->tileRequestedForX(1, 2, 2, engineLayer);
        waitForLookups();
    }
    void waitForLookups() {
        // Lookups hold the model until they end; then only the test and the handler do.
        ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return model.use_count() == 2; }));
        // Their answers are applied on the main thread.
        dispatch::RunLoop::main().runPendingTasks();
    }
    // Waits for the background lookups, which run on the pool, to end without serving the
    // main thread, so their answers are still on their way to it.
    static bool waitForLookupsOffTheMainThread() { return qv_test::waitForThePoolToDrain(); }

    MBTilesFixture fixture;
    std::string redPath;
    std::string bluePath;
    std::shared_ptr<fake::TilesFileModel> model = std::make_shared<fake::TilesFileModel>();
    std::shared_ptr<fake::TilesFileHandler> handler = std::make_shared<fake::TilesFileHandler>();
    std::shared_ptr<QVLMapEngineTilesFileLayerWrapper> fileLayer;
    std::shared_ptr<fake::TileLayer> engineLayer;
};

TEST_F(QVLMapEngineTilesFileLayerTest, TheEngineLayerIsAsynchronousAndOnTheMap) {
    ASSERT_TRUE(engineLayer);
    EXPECT_FALSE(engineLayer->synchronousLayer());
    EXPECT_FALSE(engineLayer->imageUrlLayer());
    EXPECT_EQ(engineLayer->map(), engine);
    EXPECT_EQ(fileLayer->databaseQueue()->path(), redPath);
}

TEST_F(QVLMapEngineTilesFileLayerTest, AsynchronousRequestsAreAnsweredToTheRequestingLayer) {
    requestTileAndWait();
    const auto deliveries = engineLayer->deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].x, 1);
    EXPECT_EQ(deliveries[0].y, 2);
    EXPECT_EQ(deliveries[0].zoom, 2);
    ASSERT_TRUE(deliveries[0].image);
    EXPECT_EQ(deliveries[0].image->pixelAt(0, 0), kRed);
}

TEST_F(QVLMapEngineTilesFileLayerTest, ATileTheFileLacksIsAnsweredWithoutPicture) {
    mapWrapper->tileRequestedForX(0, 0, 2, engineLayer);
    waitForLookups();
    const auto deliveries = engineLayer->deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].image);
}

TEST_F(QVLMapEngineTilesFileLayerTest, AnUnopenableFileIsAnsweredAtOnceWithoutPicture) {
    fileLayer->setAbsoluteMbTilesFilePath((fixture.folder() / "missing.mbtiles").string());
    fileLayer->setMapView(nullptr);
    fileLayer->setMapView(mapWrapper);
    EXPECT_FALSE(fileLayer->databaseQueue());
    requestTileAndWait();
    ASSERT_EQ(engineLayer->deliveries().size(), 1u);
    EXPECT_FALSE(engineLayer->deliveries()[0].image);
}

TEST_F(QVLMapEngineTilesFileLayerTest, SynchronousRequestsLookTheTileUpAtOnce) {
    const auto tile = mapWrapper->tileForX(1, 2, 2);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->pixelAt(0, 0), kRed);
    EXPECT_FALSE(mapWrapper->tileForX(-1, 2, 2));
}

TEST_F(QVLMapEngineTilesFileLayerTest, WithoutATileFilePlanNothingIsAnswered) {
    coreView->handler.store(nullptr);
    EXPECT_FALSE(mapWrapper->tileForX(1, 2, 2));
    requestTileAndWait();
    EXPECT_TRUE(engineLayer->deliveries().empty());

    // Nor without a tiling host as event delegate.
    coreView->handler.store(handler);
    auto plainDelegate = std::make_shared<QVLIndoorMapSDKEventDelegate>();
    mapWrapper->setEventDelegate(plainDelegate);
    EXPECT_FALSE(mapWrapper->tileForX(1, 2, 2));
    requestTileAndWait();
    EXPECT_TRUE(engineLayer->deliveries().empty());
}

TEST_F(QVLMapEngineTilesFileLayerTest, ALayerThatIsNotTheShownPlansIsNotAnswered) {
    const auto otherLayer = std::make_shared<fake::TileLayer>();
    mapWrapper->tileRequestedForX(1, 2, 2, otherLayer);
    waitForLookups();
    EXPECT_TRUE(otherLayer->deliveries().empty());
}

// Holds the next background read of the model's layer until released, so a test can change
// the plan while a lookup is under way. The read shares the hold's state, and a hold that
// ends lets its read go: a test that stops early leaves no lookup waiting or pointing into it.
class HeldLookup {
  public:
    explicit HeldLookup(fake::TilesFileModel& model) : model_(model) {
        model.setBeforeRead([state = state_] {
            if (dispatch::RunLoop::main().isMainThread() || state->used.exchange(true)) {
                return;
            }
            state->reached = true;
            state->released.wait();
        });
    }
    ~HeldLookup() {
        model_.setBeforeRead(nullptr);
        release();
    }
    HeldLookup(const HeldLookup&) = delete;
    HeldLookup& operator=(const HeldLookup&) = delete;

    bool waitUntilReached() {
        return dispatch::RunLoop::main().runUntil(
            [state = state_] { return state->reached.load(); });
    }
    void release() {
        if (!state_->releasing.exchange(true)) {
            state_->release.set_value();
        }
    }

  private:
    struct State {
        std::atomic<bool> used{false};
        std::atomic<bool> reached{false};
        std::atomic<bool> releasing{false};
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    };

    fake::TilesFileModel& model_;  // the fixture's, which outlives the hold
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST_F(QVLMapEngineTilesFileLayerTest, AnswersForAnEarlierAttachmentAreDropped) {
    HeldLookup held(*model);
    mapWrapper->tileRequestedForX(1, 2, 2, engineLayer);
    ASSERT_TRUE(held.waitUntilReached());
    // Taken off and put back: the engine layer starts over and asks again.
    fileLayer->setMapView(nullptr);
    fileLayer->setMapView(mapWrapper);
    held.release();
    waitForLookups();
    EXPECT_TRUE(engineLayer->deliveries().empty());

    requestTileAndWait();
    EXPECT_EQ(engineLayer->deliveries().size(), 1u);
}

TEST_F(QVLMapEngineTilesFileLayerTest, AnswersForAnEarlierFileAreDropped) {
    HeldLookup held(*model);
    mapWrapper->tileRequestedForX(1, 2, 2, engineLayer);
    ASSERT_TRUE(held.waitUntilReached());
    fileLayer->setAbsoluteMbTilesFilePath(bluePath);
    held.release();
    waitForLookups();
    EXPECT_TRUE(engineLayer->deliveries().empty());

    requestTileAndWait();
    ASSERT_EQ(engineLayer->deliveries().size(), 1u);
    EXPECT_EQ(engineLayer->deliveries()[0].image->pixelAt(0, 0), kBlue);
}

// The lookup has ended and its answer waits for the main thread when the file changes:
// the answer is for the old file and must not land.
TEST_F(QVLMapEngineTilesFileLayerTest,
       AnswersOnTheirWayToTheMainThreadWhenTheFileChangesAreDropped) {
    mapWrapper->tileRequestedForX(1, 2, 2, engineLayer);
    ASSERT_TRUE(waitForLookupsOffTheMainThread());
    fileLayer->setAbsoluteMbTilesFilePath(bluePath);
    dispatch::RunLoop::main().runPendingTasks();
    EXPECT_TRUE(engineLayer->deliveries().empty());

    requestTileAndWait();
    ASSERT_EQ(engineLayer->deliveries().size(), 1u);
    EXPECT_EQ(engineLayer->deliveries()[0].image->pixelAt(0, 0), kBlue);
}

TEST_F(QVLMapEngineTilesFileLayerTest, AnswersForAPlanCleanedUpMeanwhileAreDropped) {
    HeldLookup held(*model);
    mapWrapper->tileRequestedForX(1, 2, 2, engineLayer);
    ASSERT_TRUE(held.waitUntilReached());
    // The handler's clean-up takes the layer off and drops it from the model.
    fileLayer->setMapView(nullptr);
    model->setTilesFileLayer(nullptr);
    held.release();
    waitForLookups();
    EXPECT_TRUE(engineLayer->deliveries().empty());
}

TEST_F(QVLMapEngineTilesFileLayerTest, ALayerOfTheOtherBackendIsNotReadByTheEngine) {
    // A plan whose layer the engine cannot read (made for Google Maps) answers nothing.
    struct ForeignTilesFileLayer final : QVLIndoorMapSDKTilesFileLayerWrapper {
        std::any userData() const override { return {}; }
        void setUserData(std::any) override {}
        std::shared_ptr<QVLIndoorMapSDKWrapper> mapView() const override { return nullptr; }
        void setMapView(const std::shared_ptr<QVLIndoorMapSDKWrapper>&) override {}
        std::int64_t zIndex() const override { return 0; }
        void setZIndex(std::int64_t) override {}
        bool tappable() const override { return false; }
        void setTappable(bool) override {}
        void clearTileCache() override {}
        std::optional<std::string> absoluteMbTilesFilePath() const override { return {}; }
        void setAbsoluteMbTilesFilePath(const std::optional<std::string>&) override {}
    };
    model->setTilesFileLayer(std::make_shared<ForeignTilesFileLayer>());
    EXPECT_FALSE(mapWrapper->tileForX(1, 2, 2));
    requestTileAndWait();
    EXPECT_TRUE(engineLayer->deliveries().empty());
}

TEST_F(QVLMapEngineTilesFileLayerTest, TheFactoryMakesEngineTileFileLayers) {
    const auto layer =
        QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::shared()->createTilesFileLayer();
    ASSERT_TRUE(std::dynamic_pointer_cast<QVLMapEngineTilesFileLayerWrapper>(layer));
    EXPECT_FALSE(layer->absoluteMbTilesFilePath());
    layer->setAbsoluteMbTilesFilePath(bluePath);
    EXPECT_EQ(layer->absoluteMbTilesFilePath(), bluePath);
    layer->clearTileCache();
}

}  // namespace

}  // namespace qvl_map_engine_tiles_file_layer_test
