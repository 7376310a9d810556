/*
 * Tests of the tile layer node against an engine scene view, with the main run loop's virtual
 * clock driving the frames. The fixture builds a 375 by 667 view with a recording delegate, points
 * the camera and creates a detached layer. Each test then attaches the layer with setMap and runs
 * frames so a tile check happens, and compares the tiles held per zoom with
 * MapTileCover::tilesToDisplay. Tiles get their pictures in one of three ways: handed in through
 * provideTileForX, answered at once by the delegate for a synchronous layer, or downloaded from a
 * loopback server through the URL constructor in the URL fixture. The delegate's request lists
 * persist across steps of a test, and only answerRequests empties them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/URLCache.h"
#include "Platform/scn/Plane.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/TileLayer/MapTileCover.h"
#include "QuorvelMapEngine/TileLayer/MapTileNode.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "tests/QuorvelMapEngine/support/LoopbackTileServer.h"
#include "tests/QuorvelMapEngine/support/ZoomLimitsGuard.h"

// Named, so the helpers stay apart from other test files in a unity build.
namespace tile_layer_test {

using dispatch::RunLoop;

// Default camera target as latitude and longitude; tests move it east by adding to the longitude.
const cl::LocationCoordinate2D kTarget{48.137154, 11.576124};

// Answers the engine's tile questions and records them.
class TileDelegate : public QuorvelMapEngineDelegate {
  public:
    // One recorded delegate call; onMainThread lets tests check which thread the engine called
    // from.
    struct Request {
        MapTileIndex tile;
        bool onMainThread;
    };

    // Synchronous path: records the question and returns answer's picture, or nullptr when no
    // answer is set; the tests show a nullptr reply still finishes the tile, only without a
    // picture.
    gfx::ImagePtr tileForX(std::int64_t x, std::int64_t y, std::int64_t zoom) override {
        asked.push_back({{x, y, zoom}, RunLoop::main().isMainThread()});
        return answer ? answer({x, y, zoom}) : nullptr;
    }
    // Asynchronous path: only records; the test supplies the picture later through answerRequests
    // or provideTileForX.
    void tileRequestedForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                           const std::shared_ptr<QuorvelMapTileLayer>& layer) override {
        requested.push_back({{x, y, zoom}, RunLoop::main().isMainThread()});
        requestingLayer = layer;
    }

    // Empty unless a test sets it, so a synchronous layer gets nullptr for every tile by default.
    std::function<gfx::ImagePtr(MapTileIndex)> answer;
    std::vector<Request> asked;
    std::vector<Request> requested;
    std::shared_ptr<QuorvelMapTileLayer> requestingLayer;
};

// Colours the 4 by 4 image like the loopback server does, so a handed-in picture and a downloaded
// one can be compared by pixel.
gfx::ImagePtr pictureOf(MapTileIndex tile) {
    return gfx::Image::filled(4, 4, LoopbackTileServer::colourOf(tile.x, tile.y, tile.zoom));
}

// Keeps the tiles' order, since tests compare it with the order of the tile list.
std::vector<MapTileIndex> indicesOf(const std::vector<SingleMapTileNodePtr>& tiles) {
    std::vector<MapTileIndex> indices;
    for (const auto& tile : tiles) {
        indices.push_back(tile->index());
    }
    return indices;
}

std::vector<MapTileIndex> indicesOf(const std::vector<TileDelegate::Request>& requests) {
    std::vector<MapTileIndex> indices;
    for (const auto& r : requests) {
        indices.push_back(r.tile);
    }
    return indices;
}

// Each test starts with a fresh view, delegate and detached layer; the camera is set before the
// layer exists, so attaching triggers the first tile check.
class TileLayer : public testing::Test {
  protected:
    // The delegate is given to the view before the camera is set, so the first tile check already
    // has it.
    void SetUp() override {
        view = QuorvelMapEngineSceneView::create({0, 0, 375, 667});
        view->setDelegate(delegate);
        setCamera(18.4f);
        layer = MapTileNode::create();
    }

    void setCamera(float zoom, cl::LocationCoordinate2D target = kTarget, double rotation = 0,
                   double tilt = 0) {
        view->setCamera(QuorvelMapEngineCamera::create(target, rotation, tilt, zoom), false);
        // Runs the main-loop tasks the camera change left pending, so the new camera is in place
        // before the next frames or checks.
        RunLoop::main().runPendingTasks();
    }
    // A frame or a few: the display link runs at 60 Hz on the virtual clock.
    static void frames(double seconds = 0.02) { RunLoop::main().runFor(seconds); }

    // Returns a reference into the layer's map, or to a static empty vector when that zoom is
    // absent; tests copy it (auto x = tilesAt(...)) whenever it must outlive later tile checks.
    const std::vector<SingleMapTileNodePtr>& tilesAt(std::int64_t zoom) {
        static const std::vector<SingleMapTileNodePtr> none;
        auto it = layer->mapTiles().find(zoom);
        return it == layer->mapTiles().end() ? none : it->second;
    }
    // The tiles the cover wants at the projection's current map zoom, in the list order the layer
    // is expected to keep.
    std::vector<MapTileIndex> expectedTiles() const {
        return MapTileCover::tilesToDisplay(view->cameraProjection()->mapZoom(),
                                            *view->cameraProjection());
    }
    // A tile counts as shown only when it hangs directly under the scene's root node.
    bool inScene(const scn::NodePtr& node) const {
        return node->parent() == view->defaultScene()->rootNode();
    }
    // Answers every open request of the delegate with a picture.
    void answerRequests() {
        // Clearing afterwards means each request is answered once; requests from later checks pile
        // up until the next call.
        for (const auto& r : delegate->requested) {
            layer->provideTileForX(r.tile.x, r.tile.y, r.tile.zoom, pictureOf(r.tile));
        }
        delegate->requested.clear();
    }

    ZoomLimitsGuard limits;
    // Built with the fixture object, before SetUp runs, so SetUp can hand it to the view.
    std::shared_ptr<TileDelegate> delegate = std::make_shared<TileDelegate>();
    QuorvelMapEngineSceneViewPtr view;
    MapTileNodePtr layer;
};

TEST_F(TileLayer, IsCreatedDetachedByTheFactoryWithItsDefaults) {
    // A factory-made layer must start with no map, no parent and its default flags and values,
    // before any tile check has run.
    auto factory = QuorvelMapEngineFactory::lookup();
    ASSERT_TRUE(factory);
    auto created = std::dynamic_pointer_cast<MapTileNode>(factory->createMapTilesNode());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->map(), nullptr);
    EXPECT_EQ(created->parent(), nullptr);
    EXPECT_FALSE(created->synchronousLayer());
    EXPECT_FALSE(created->imageUrlLayer());
    EXPECT_FALSE(created->imageUrlConstructor());
    EXPECT_FALSE(created->tappable());
    EXPECT_EQ(created->zIndex(), 25);
    EXPECT_EQ(created->lastTileCheckRotation(), -3.4f);
}

TEST_F(TileLayer, TheFirstFrameAfterAttachingBuildsTheTileSetAtTheRoundedZoom) {
    layer->setMap(view);
    // Attaching alone builds nothing; the tile set comes with the first frame's tile check.
    EXPECT_TRUE(layer->mapTiles().empty());
    frames();
    // Public zoom 18.4 shows tiles of zoom 18, in the order of the tile list.
    ASSERT_EQ(layer->mapTiles().size(), 1u);
    EXPECT_EQ(indicesOf(tilesAt(18)), expectedTiles());
    EXPECT_EQ(indicesOf(delegate->requested), expectedTiles());
    EXPECT_TRUE(std::all_of(delegate->requested.begin(), delegate->requested.end(),
                            [](const auto& r) { return r.onMainThread; }));
    EXPECT_EQ(delegate->requestingLayer, layer);
    for (const auto& tile : tilesAt(18)) {
        EXPECT_TRUE(inScene(tile));
        EXPECT_FALSE(tile->finishedLoading());
        EXPECT_EQ(tile->geometry(), nullptr);
    }
    // The check time stores the unrounded zoom, 18.4, even though the tiles are of zoom 18.
    EXPECT_EQ(layer->lastTileCheckZoom(), 18.4f);

    // 18.6 rounds to 19; one more second of frames moves the clock past the one-second gap since
    // the first check.
    setCamera(18.6f);
    frames(1.0);
    EXPECT_FALSE(tilesAt(19).empty());
    EXPECT_EQ(indicesOf(tilesAt(19)), expectedTiles());
}

TEST_F(TileLayer, ChecksAgainAtMostOnceASecondAndOnlyAfterANoticeableChange) {
    layer->setMap(view);
    frames();
    double firstCheck = layer->lastTileCheckTimestamp();
    delegate->requested.clear();

    // Far to the east at once: no new check within the second.
    auto east = kTarget;
    // 0.01 degrees is about five tiles of zoom 18 (0.002 is about one), so the view changes
    // clearly.
    east.longitude += 0.01;
    setCamera(18.4f, east);
    // 0.9 seconds is still within the second after the first check, so no check and no request may
    // come; 0.2 more seconds passes it.
    frames(0.9);
    EXPECT_EQ(layer->lastTileCheckTimestamp(), firstCheck);
    EXPECT_TRUE(delegate->requested.empty());
    frames(0.2);
    EXPECT_GT(layer->lastTileCheckTimestamp(), firstCheck);
    EXPECT_EQ(indicesOf(tilesAt(18)), expectedTiles());
    EXPECT_FALSE(delegate->requested.empty());

    // A small move later on: no new check.
    double secondCheck = layer->lastTileCheckTimestamp();
    auto nudged = east;
    // 0.0001 degrees is about a twentieth of a tile, too small to trigger a check even after three
    // seconds.
    nudged.longitude += 0.0001;
    setCamera(18.4f, nudged);
    frames(3.0);
    EXPECT_EQ(layer->lastTileCheckTimestamp(), secondCheck);
}

TEST_F(TileLayer, TilesNoLongerWantedLeaveAndTheOthersKeepTheirNodes) {
    layer->setMap(view);
    frames();
    auto before = tilesAt(18);
    auto east = kTarget;
    east.longitude += 0.002;  // about one tile of zoom 18
    setCamera(18.4f, east);
    frames(1.1);
    auto after = tilesAt(18);
    // Kept tiles must be the same node objects, which the pointer comparison below confirms.
    EXPECT_EQ(indicesOf(after), [&] {
        // Kept tiles first (in their old order), then the new ones in list order.
        std::vector<MapTileIndex> wanted = expectedTiles();
        std::vector<MapTileIndex> order;
        for (const auto& tile : before) {
            if (std::find(wanted.begin(), wanted.end(), tile->index()) != wanted.end()) {
                order.push_back(tile->index());
            }
        }
        for (const auto& index : wanted) {
            if (std::find(order.begin(), order.end(), index) == order.end()) {
                order.push_back(index);
            }
        }
        return order;
    }());
    // A dropped tile must both leave the scene and lose its map; a kept one stays in the scene.
    for (const auto& tile : before) {
        bool kept = std::find(after.begin(), after.end(), tile) != after.end();
        EXPECT_EQ(inScene(tile), kept);
        if (!kept) {
            EXPECT_EQ(tile->map(), nullptr);
        }
    }
}

TEST_F(TileLayer, ASynchronousLayerAsksTheDelegateAndRemembersItsAnswers) {
    layer->setSynchronousLayer(true);
    // Odd columns get a picture and even columns get nullptr, so one check covers both kinds of
    // answer.
    delegate->answer = [](MapTileIndex tile) { return tile.x % 2 ? pictureOf(tile) : nullptr; };
    layer->setMap(view);
    frames();
    ASSERT_FALSE(tilesAt(18).empty());
    EXPECT_EQ(indicesOf(delegate->asked), expectedTiles());
    for (const auto& tile : tilesAt(18)) {
        EXPECT_TRUE(tile->finishedLoading());
        EXPECT_EQ(tile->tileImage() != nullptr, tile->mapTileX() % 2 == 1);
        EXPECT_EQ(tile->geometry() != nullptr, tile->mapTileX() % 2 == 1);
        // Both kinds are remembered in the layer's image memory, a nullptr answer included.
        EXPECT_TRUE(layer->mapTileImages().lookup(tile->index()));
    }

    // Zoom out and back: the tiles come anew, answered from memory.
    delegate->asked.clear();
    // The zoom-17 visit asks the delegate for zoom-17 tiles; returning to 18.4 must add no
    // questions, because the zoom-18 answers come from memory.
    setCamera(17.0f);
    frames(1.1);
    auto seenAt17 = delegate->asked.size();
    setCamera(18.4f);
    frames(1.1);
    EXPECT_EQ(delegate->asked.size(), seenAt17);
    EXPECT_TRUE(std::all_of(tilesAt(18).begin(), tilesAt(18).end(),
                            [](const auto& tile) { return tile->finishedLoading(); }));
}

TEST_F(TileLayer, TilesArePlacedAsSquaresOfTheirSizeAndDrawnByZoom) {
    layer->setSynchronousLayer(true);
    delegate->answer = pictureOf;
    layer->setMap(view);
    frames();
    const auto& tile = tilesAt(18).front();
    auto plane = std::dynamic_pointer_cast<scn::Plane>(tile->geometry());
    ASSERT_TRUE(plane);
    // At zoom 18 a tile is 4096 map points wide, and the plane has that size.
    EXPECT_EQ(plane->width(), 4096.0);
    EXPECT_EQ(plane->height(), 4096.0);
    EXPECT_FALSE(plane->firstMaterial()->readsFromDepthBuffer());
    // The position is the tile's centre relative to the projection's initial map point, with y
    // flipped. Example: column 5 gives 5 * 4096 + 2048 = 22528 minus origin.x.
    WorldMapPoint origin = view->cameraProjection()->initialMapPoint();
    EXPECT_FLOAT_EQ(tile->position().x(),
                    static_cast<float>(tile->mapTileX() * 4096.0 + 2048.0 - origin.x));
    EXPECT_FLOAT_EQ(tile->position().y(),
                    -static_cast<float>(tile->mapTileY() * 4096.0 + 2048.0 - origin.y));
    EXPECT_EQ(tile->zIndex(), 18);
    EXPECT_FALSE(tile->tappable());
    // The rendering order is set on a later frame as zIndex minus 100: 18 gives -82 for the tile,
    // and 25 gives -75 for the layer.
    frames();
    EXPECT_EQ(tile->renderingOrder(), 18 - 100);
    EXPECT_EQ(layer->renderingOrder(), 25 - 100);
}

TEST_F(TileLayer, DeliveriesFromOtherThreadsAreAppliedOnTheMainThread) {
    layer->setMap(view);
    frames();
    ASSERT_FALSE(delegate->requested.empty());
    auto requests = delegate->requested;
    // Deliveries from another thread must be queued for the main thread; join makes sure every
    // call has returned before the checks run.
    std::thread worker([&] {
        for (const auto& r : requests) {
            layer->provideTileForX(r.tile.x, r.tile.y, r.tile.zoom, pictureOf(r.tile));
        }
    });
    worker.join();
    // Nothing has changed before the main queue runs.
    for (const auto& tile : tilesAt(18)) {
        EXPECT_FALSE(tile->finishedLoading());
    }
    EXPECT_TRUE(layer->mapTileImages().empty());
    // Running the queued tasks applies the deliveries, so each tile finishes and gets stored in
    // memory.
    RunLoop::main().runPendingTasks();
    for (const auto& tile : tilesAt(18)) {
        EXPECT_TRUE(tile->finishedLoading());
        EXPECT_TRUE(tile->tileImage());
    }
    EXPECT_EQ(layer->mapTileImages().count(), tilesAt(18).size());
}

TEST_F(TileLayer, ADeliveryForATileTheLayerDoesNotHoldIsDropped) {
    layer->setMap(view);
    frames();
    // One delivery names a zoom-18 tile the layer does not hold, and the other names zoom 12, a
    // level it holds none of; neither may be stored or start a clean-up.
    layer->provideTileForX(1, 1, 18, pictureOf({1, 1, 18}));
    layer->provideTileForX(1, 1, 12, pictureOf({1, 1, 12}));
    EXPECT_TRUE(layer->mapTileImages().empty());
    EXPECT_FALSE(layer->startedCleanupTimer());
}

TEST_F(TileLayer, CoveredTilesOfTheOldZoomLeaveOneSecondAfterTheNewOnesArrive) {
    layer->setMap(view);
    frames();
    answerRequests();
    frames(1.5);  // the clean-up has nothing to remove: one level only
    auto old = tilesAt(18);
    ASSERT_FALSE(old.empty());

    // At zoom 19 the next check adds a zoom-19 level and keeps zoom 18, since nothing at 19 has
    // arrived yet.
    setCamera(19.0f);
    frames(1.0);
    ASSERT_FALSE(tilesAt(19).empty());
    // The new level is not there yet: the old one stays, with no clean-up pending.
    EXPECT_EQ(tilesAt(18), old);
    EXPECT_FALSE(layer->startedCleanupTimer());

    // Answering the zoom-19 requests starts the clean-up timer, which fires about one second
    // later: still there after 0.9 seconds, gone after 1.1.
    answerRequests();
    EXPECT_TRUE(layer->startedCleanupTimer());
    frames(0.9);
    EXPECT_EQ(tilesAt(18), old);
    frames(0.2);
    // Old tiles whose sub-tiles inside the view have all arrived are gone; the others
    // (sub-tiles outside the box) stay.
    auto box = MapTileCover::boundingBoxTiles(*view->cameraProjection());
    ASSERT_TRUE(box);
    EXPECT_LT(tilesAt(18).size(), old.size());
    for (const auto& tile : old) {
        bool stays = std::find(tilesAt(18).begin(), tilesAt(18).end(), tile) != tilesAt(18).end();
        EXPECT_EQ(inScene(tile), stays);
        // A zoom-18 tile has the zoom-19 columns 2x and 2x+1, and rows to match. It overlaps the
        // box when 2x+1 >= minColumn and 2x <= maxColumn; for example x = 10 covers columns 20 and
        // 21 and so overlaps a box starting at 21.
        bool insideBox =
            tile->mapTileX() * 2 + 1 >= box->minColumn && tile->mapTileX() * 2 <= box->maxColumn &&
            tile->mapTileY() * 2 + 1 >= box->minRow && tile->mapTileY() * 2 <= box->maxRow;
        EXPECT_EQ(stays, !insideBox) << tile->mapTileX() << "," << tile->mapTileY();
    }
    // Once it has fired, the timer is both marked stopped and released.
    EXPECT_FALSE(layer->startedCleanupTimer());
    EXPECT_EQ(layer->tileCleanupTimer(), nullptr);
}

TEST_F(TileLayer, FinerTilesLeaveOnceTheirFinishedParentIsBack) {
    layer->setMap(view);
    frames();
    answerRequests();
    setCamera(19.0f);
    frames(1.1);
    answerRequests();
    frames(1.1);
    auto fine = tilesAt(19);
    ASSERT_FALSE(fine.empty());

    // Back to zoom 18: its tiles are answered from memory, so the zoom-19 tiles go.
    setCamera(18.4f);
    frames(1.1);
    EXPECT_TRUE(std::all_of(tilesAt(18).begin(), tilesAt(18).end(),
                            [](const auto& tile) { return tile->finishedLoading(); }));
    frames(1.1);
    EXPECT_TRUE(tilesAt(19).empty());
    for (const auto& tile : fine) {
        EXPECT_FALSE(inScene(tile));
    }
}

// Three levels held at once: a lower level also leaves when finished tiles of a level
// above the current one cover it, unless the current level is the highest one held.
TEST_F(TileLayer, WithThreeLevelsAHigherLevelThanTheCurrentOneCoversTooUnlessItIsTheHighest) {
    // lowestLeaves tells whether any zoom-17 tile must leave once the answered level's tiles
    // arrive.
    struct Case {
        const char* what;
        std::vector<float> zooms;  // visited in this order; the last is the current one
        std::int64_t answered;     // the level whose tiles arrive, after the last zoom
        bool lowestLeaves;
    };
    const Case cases[] = {
        {"current 18, zoom 19 finished", {17.0f, 19.0f, 18.4f}, 19, true},
        {"current 19 is the highest, zoom 18 finished", {17.0f, 18.4f, 19.0f}, 18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A small view, so that the tiles held at zoom 19 reach over much of the view at
        // zoom 18.
        view = QuorvelMapEngineSceneView::create({0, 0, 8, 8});
        view->setDelegate(delegate);
        layer = MapTileNode::create();
        setCamera(c.zooms[0]);
        layer->setMap(view);
        frames();
        for (std::size_t i = 1; i < c.zooms.size(); ++i) {
            setCamera(c.zooms[i]);
            frames(1.1);
        }
        // Three levels (17, 18 and 19) are held at once, because no answer has come yet and so
        // nothing has been cleaned up.
        ASSERT_EQ(layer->mapTiles().size(), 3u);
        const auto lowest = tilesAt(17);
        std::vector<TileDelegate::Request> answered;
        // Only the chosen level's requests are answered; the other levels' tiles stay unfinished
        // and cannot cover anything.
        for (const auto& r : delegate->requested) {
            if (r.tile.zoom == c.answered) {
                answered.push_back(r);
            }
        }
        delegate->requested = answered;
        answerRequests();
        EXPECT_TRUE(layer->startedCleanupTimer());
        frames(1.1);
        EXPECT_FALSE(layer->startedCleanupTimer());

        // Only zoom-17 tiles the view shows can leave (covered inside the view); with
        // the zoom-18 tiles unfinished, it is the zoom-19 tiles that cover them.
        auto box = MapTileCover::boundingBoxTiles(*view->cameraProjection());
        ASSERT_TRUE(box);
        // The ratio between the current zoom and 17: 18.4 rounds to 18 and gives 2, and 19.0 gives
        // 4. Dividing box columns by it gives zoom-17 columns.
        const std::int64_t shrink = std::int64_t{1} << (std::lround(c.zooms.back()) - 17);
        std::size_t left = 0;
        // Each zoom-17 tile that left the scene must lie inside the box scaled down to zoom 17.
        for (const auto& tile : lowest) {
            if (inScene(tile)) {
                continue;
            }
            ++left;
            EXPECT_TRUE(tile->mapTileX() >= box->minColumn / shrink &&
                        tile->mapTileX() <= box->maxColumn / shrink &&
                        tile->mapTileY() >= box->minRow / shrink &&
                        tile->mapTileY() <= box->maxRow / shrink)
                << tile->mapTileX() << "," << tile->mapTileY();
        }
        // In the first case the current level is 18, and the finished zoom-19 tiles lie above it,
        // so they cover. In the second case the current level 19 is the highest held, so finished
        // zoom-18 tiles do not count.
        EXPECT_EQ(left > 0, c.lowestLeaves);
        EXPECT_EQ(tilesAt(17).size(), lowest.size() - left);
        // The highest level and the current one stay.
        EXPECT_FALSE(tilesAt(19).empty());
        EXPECT_FALSE(tilesAt(18).empty());
        delegate->requested.clear();
    }
}

// Without anyone to answer, a synchronous layer's tiles finish without picture (and are
// remembered so); an asynchronous layer whose delegate takes no requests keeps them
// unfinished.
TEST_F(TileLayer, TilesNobodyAnswers) {
    // Overrides no delegate method, so it gives no tile answers and takes no requests of its own.
    struct SilentDelegate : QuorvelMapEngineDelegate {};
    struct Case {
        const char* what;
        bool synchronous;
        std::shared_ptr<QuorvelMapEngineDelegate> delegate;
        bool finished;
    };
    const Case cases[] = {
        {"synchronous, no delegate", true, nullptr, true},
        {"synchronous, a delegate without tile answers", true, std::make_shared<SilentDelegate>(),
         true},
        {"asynchronous, a delegate taking no requests", false, std::make_shared<SilentDelegate>(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A nullptr delegate in the first case checks a view with nobody to ask.
        view->setDelegate(c.delegate);
        layer = MapTileNode::create();
        layer->setSynchronousLayer(c.synchronous);
        layer->setMap(view);
        frames();
        ASSERT_EQ(indicesOf(tilesAt(18)), expectedTiles());
        for (const auto& tile : tilesAt(18)) {
            EXPECT_EQ(tile->finishedLoading(), c.finished);
            EXPECT_EQ(tile->tileImage(), nullptr);
            EXPECT_EQ(tile->geometry(), nullptr);
            auto remembered = layer->mapTileImages().lookup(tile->index());
            // Only a finished tile is remembered, and then with a nullptr picture.
            EXPECT_EQ(remembered.has_value(), c.finished);
        }
        // Detaching between cases removes this case's tiles from the scene before the next layer
        // is attached.
        layer->setMap(nullptr);
    }
}

TEST_F(TileLayer, DetachingEmptiesTheLayerAndLateAnswersAreDropped) {
    layer->setMap(view);
    frames();
    auto requests = delegate->requested;
    auto tiles = tilesAt(18);
    answerRequests();
    ASSERT_FALSE(layer->mapTileImages().empty());
    layer->setMap(nullptr);
    EXPECT_TRUE(layer->mapTiles().empty());
    EXPECT_TRUE(layer->mapTileImages().empty());
    EXPECT_FALSE(layer->startedCleanupTimer());
    // The check time goes back to 0, so attaching again checks on the very next frame.
    EXPECT_EQ(layer->lastTileCheckTimestamp(), 0.0);
    for (const auto& tile : tiles) {
        EXPECT_FALSE(inScene(tile));
    }
    // A delivery after detaching is for a tile the layer no longer holds, so it is dropped.
    layer->provideTileForX(requests[0].tile.x, requests[0].tile.y, 18, pictureOf(requests[0].tile));
    EXPECT_TRUE(layer->mapTileImages().empty());
    // While detached, frames bring no tile check.
    frames(2.0);
    EXPECT_TRUE(layer->mapTiles().empty());

    // Attached again it starts afresh.
    layer->setMap(view);
    frames();
    EXPECT_EQ(indicesOf(tilesAt(18)), expectedTiles());
}

TEST_F(TileLayer, TheEngineViewGoingAwayTakesTheTilesAlong) {
    layer->setMap(view);
    frames();
    auto tiles = tilesAt(18);
    auto root = view->defaultScene()->rootNode();
    // Dropping the fixture's reference to the view must by itself empty the layer and unhang its
    // tiles, as the checks below show.
    view.reset();
    EXPECT_TRUE(layer->mapTiles().empty());
    EXPECT_TRUE(root->childNodes().size() <= 1u);  // the camera node at most
    for (const auto& tile : tiles) {
        EXPECT_EQ(tile->parent(), nullptr);
    }
}

// --- URL tiles ------------------------------------------------------------------------

class UrlTileLayer : public TileLayer {
  protected:
    void SetUp() override {
        TileLayer::SetUp();
        layer->setImageUrlLayer(true);
        // The constructor records each index it is asked for and returns the loopback server's URL
        // for that tile.
        layer->setImageUrlConstructor([this](std::uint64_t x, std::uint64_t y,
                                             std::uint64_t zoom) -> std::shared_ptr<const ns::URL> {
            constructed.push_back({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                                   static_cast<std::int64_t>(zoom)});
            return std::make_shared<const ns::URL>(server.url(static_cast<std::int64_t>(x),
                                                              static_cast<std::int64_t>(y),
                                                              static_cast<std::int64_t>(zoom)));
        });
    }
    // Reports false for an empty level, so awaitTiles cannot succeed before any tiles exist.
    bool allFinished(std::int64_t zoom) {
        const auto& tiles = tilesAt(zoom);
        return !tiles.empty() && std::all_of(tiles.begin(), tiles.end(), [](const auto& tile) {
            return tile->finishedLoading();
        });
    }
    void awaitTiles(std::int64_t zoom) {
        // Runs the loop until the level has finished, giving up and failing after 30 seconds.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return allFinished(zoom); }, 30.0));
    }

    LoopbackTileServer server;
    std::vector<MapTileIndex> constructed;
};

TEST_F(UrlTileLayer, DownloadsEveryTileOnceAndShowsItsPicture) {
    layer->setMap(view);
    frames();
    // The constructor is called once for each tile, in list order, during the first check.
    EXPECT_EQ(constructed, expectedTiles());
    awaitTiles(18);
    for (const auto& tile : tilesAt(18)) {
        ASSERT_TRUE(tile->tileImage());
        EXPECT_EQ(tile->tileImage()->pixelAt(0, 0),
                  LoopbackTileServer::colourOf(tile->mapTileX(), tile->mapTileY(), 18));
        EXPECT_EQ(server.requests(LoopbackTileServer::path(tile->mapTileX(), tile->mapTileY(), 18)),
                  1);
    }
    // A URL layer neither asks the delegate nor hands it requests.
    EXPECT_TRUE(delegate->requested.empty());
    EXPECT_TRUE(delegate->asked.empty());

    // Attached again: the memory is empty, the shared URL cache still answers.
    int before = server.totalRequests();
    layer->setMap(nullptr);
    layer->setMap(view);
    frames();
    EXPECT_TRUE(allFinished(18));
    EXPECT_EQ(server.totalRequests(), before);
}

TEST_F(UrlTileLayer, IgnoresPicturesHandedInFromOutside) {
    // The server has no tile for any path, so the only picture on offer is the one handed in
    // below.
    server.setDefaultAnswer(LoopbackTileServer::Answer::NoTile);
    layer->setMap(view);
    frames();
    const auto& tile = tilesAt(18).front();
    layer->provideTileForX(tile->mapTileX(), tile->mapTileY(), 18, pictureOf(tile->index()));
    RunLoop::main().runPendingTasks();
    EXPECT_EQ(tile->tileImage(), nullptr);
    awaitTiles(18);
    EXPECT_EQ(tile->tileImage(), nullptr);
}

TEST_F(UrlTileLayer, AFailedDownloadIsAskedAgainButNoTileIsRemembered) {
    layer->setMap(view);
    frames();
    // The tile under the camera target and the one south of it.
    double tileSize = MapTileIndex::mapPointsPerTile(18);
    WorldMapPoint target = view->cameraProjection()->cameraTargetMapPoint();
    MapTileIndex failing{static_cast<std::int64_t>(target.x / tileSize),
                         static_cast<std::int64_t>(target.y / tileSize), 18};
    MapTileIndex missing{failing.x, failing.y + 1, 18};
    // The first answers come before the server is told otherwise: wait for them, then
    // start again with the two special tiles.
    awaitTiles(18);
    layer->setMap(nullptr);
    // Emptying the URL cache makes the second attach download every tile again, so both special
    // paths are requested a second time.
    ns::URLCache::shared()->removeAllCachedResponses();
    std::string failingPath = LoopbackTileServer::path(failing.x, failing.y, 18);
    std::string missingPath = LoopbackTileServer::path(missing.x, missing.y, 18);
    server.setAnswer(failingPath, LoopbackTileServer::Answer::ServerError);
    server.setAnswer(missingPath, LoopbackTileServer::Answer::NoTile);
    layer->setMap(view);
    frames();
    awaitTiles(18);
    // Two requests each: one in the first round, one after attaching again. The server error
    // leaves no memory entry, while "no tile" is remembered as nullptr.
    EXPECT_EQ(server.requests(failingPath), 2);
    EXPECT_EQ(server.requests(missingPath), 2);
    EXPECT_FALSE(layer->mapTileImages().lookup(failing));
    ASSERT_TRUE(layer->mapTileImages().lookup(missing));
    EXPECT_EQ(*layer->mapTileImages().lookup(missing), nullptr);

    // The server is back. The next tile check that keeps the tiles asks for the failed
    // one again, and only for it.
    server.setAnswer(failingPath, LoopbackTileServer::Answer::Picture);
    auto nudged = kTarget;
    nudged.longitude += 0.0012;  // about 220 points at zoom 18, less than a tile
    setCamera(18.4f, nudged);
    frames(1.1);
    // A third request for the failing path, and none more for the missing one, shows that the
    // check asks again only for what failed.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requests(failingPath) == 3; }, 30));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return layer->mapTileImages().lookup(failing).has_value(); }, 30));
    EXPECT_TRUE(*layer->mapTileImages().lookup(failing));
    EXPECT_EQ(server.requests(missingPath), 2);
}

TEST_F(UrlTileLayer, NeverAsksForTilesOutsideTheWorld) {
    // The north-western corner of the world, turned and tilted.
    setCamera(15.0f, {85.0, -179.99}, 45, 55);
    layer->setMap(view);
    frames();
    ASSERT_FALSE(constructed.empty());
    for (const auto& tile : constructed) {
        // Every constructed index must lie within 0 to 2^15 - 1 = 32767 at zoom 15.
        EXPECT_GE(tile.x, 0);
        EXPECT_GE(tile.y, 0);
        EXPECT_LT(tile.x, 1 << 15);
        EXPECT_LT(tile.y, 1 << 15);
    }
}

TEST_F(UrlTileLayer, ATileWithoutURLStaysUnfinished) {
    // With no URL, no download starts: the tiles never finish and the server gets no request.
    layer->setImageUrlConstructor(
        [](std::uint64_t, std::uint64_t, std::uint64_t) -> std::shared_ptr<const ns::URL> {
            return nullptr;
        });
    layer->setMap(view);
    frames(0.5);
    RunLoop::main().runPendingTasks();
    ASSERT_FALSE(tilesAt(18).empty());
    for (const auto& tile : tilesAt(18)) {
        EXPECT_FALSE(tile->finishedLoading());
    }
    EXPECT_EQ(server.totalRequests(), 0);
}

}  // namespace tile_layer_test
