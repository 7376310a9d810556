/*
 * Runs a tile layer as a scene node. Each frame step asks the throttle whether the camera changed
 * enough, and if so reconciles the current tile zoom's list in mapTiles_ with the tiles
 * MapTileCover wants, detaching the rest. Images come from mapTileImages_, from a URL loader, or
 * from the engine's delegate, either at once or later through provideTileForX. Every answer
 * reaches deliver on the main thread, which caches it and sets it on the tile that tileAt finds.
 * An arriving image starts a clean-up timer whose pass detaches tiles of other zooms that
 * MapTileCoverage finds covered.
 */
#include "QuorvelMapEngine/TileLayer/MapTileNode.h"

#include <set>
#include <utility>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/URL.h"
#include "QuorvelMapEngine/API/QuorvelMapEngine.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/TileLayer/MapTileCover.h"
#include "QuorvelMapEngine/TileLayer/MapTileCoverage.h"
#include "QuorvelMapEngine/TileLayer/MapTileURLLoader.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

namespace {

bool isOnMainThreadOfTileLayer() {
    // Checks for the main run loop's thread; callers use it to choose between running now and
    // hopping with asyncMain.
    return dispatch::RunLoop::main().isMainThread();
}

std::vector<MapTileStatus> tileStatusesOf(const std::vector<SingleMapTileNodePtr>& tiles) {
    std::vector<MapTileStatus> statuses;
    statuses.reserve(tiles.size());
    for (const auto& tile : tiles) {
        // hasImage means a non-null image, so a tile answered with no picture counts as finished
        // but imageless.
        statuses.push_back({tile->index(), tile->finishedLoading(), tile->tileImage() != nullptr});
    }
    return statuses;
}

}  // namespace

std::shared_ptr<MapTileNode> MapTileNode::create() {
    return std::make_shared<MapTileNode>();
}

MapTileNode::MapTileNode() {
    setTappable(false);
    setZIndex(25);
}

MapTileNode::~MapTileNode() {
    stopCleanupTimer();
    // Tiles are children of the scene's root node, not of the layer: take them along.
    for (auto& [zoom, tiles] : mapTiles_) {
        for (const auto& tile : tiles) {
            detachTile(tile);
        }
    }
}

std::shared_ptr<MapTileNode> MapTileNode::self() {
    // shared_from_this needs the node to be owned by a shared_ptr already, as create provides; it
    // cannot be called from the constructor.
    return std::static_pointer_cast<MapTileNode>(shared_from_this());
}

// --- frame step and tile set -----------------------------------------------------------

void MapTileNode::update(float zoom, float rotation, float viewingAngle) {
    GeoNode::update(zoom, rotation, viewingAngle);
    const auto& projection = cameraProjection();
    if (!map() || !projection) {
        return;
    }
    // The frame step receives the internal zoom; adding one gives the public zoom that the
    // throttle and MapTileCover expect.
    float publicZoom = zoom + 1.0f;
    if (!needsToRecalculateTiles(publicZoom, rotation, viewingAngle)) {
        return;
    }
    // Recorded before the tiles are worked out, so every frame in the next second is skipped
    // whatever the outcome.
    lastCheck_.record(dispatch::RunLoop::main().wallClockNow(), publicZoom, rotation, viewingAngle,
                      projection->cameraTargetMapPoint());
    checkTilesAtCurrentZoomLevel(tilesToDisplay(lastCheck_.lastTileCheckZoom()));
}

bool MapTileNode::needsToRecalculateTiles(float zoom, float rotation, float viewingAngle) {
    // Precondition: cameraProjection() is set, as update checks just before; it is dereferenced
    // here without a test.
    return lastCheck_.needsToRecalculateTiles(dispatch::RunLoop::main().wallClockNow(), zoom,
                                              rotation, viewingAngle,
                                              cameraProjection()->cameraTargetMapPoint());
}

std::vector<MapTileIndex> MapTileNode::tilesToDisplay(float zoom) const {
    const auto& projection = cameraProjection();
    if (!projection) {
        return {};
    }
    return MapTileCover::tilesToDisplay(zoom, *projection);
}

// Reruns the reconciliation at the last recorded zoom without asking the throttle; before any
// record that zoom is kInitialZoom, which is tile zoom 0.
void MapTileNode::recalculateTilesSet() {
    if (!cameraProjection()) {
        return;
    }
    checkTilesAtCurrentZoomLevel(tilesToDisplay(lastCheck_.lastTileCheckZoom()));
}

void MapTileNode::checkTilesAtCurrentZoomLevel(const std::vector<MapTileIndex>& wanted) {
    // Works only on the level of the last recorded zoom; a zoom outside the tile zooms changes
    // nothing.
    std::optional<std::int64_t> zoom = MapTileCover::tileZoom(lastCheck_.lastTileCheckZoom());
    if (!zoom) {
        return;
    }
    // Places are matched by column and row alone, because `wanted` and the level share one zoom.
    std::set<std::pair<std::int64_t, std::int64_t>> wantedPlaces;
    for (const MapTileIndex& tile : wanted) {
        wantedPlaces.insert({tile.x, tile.y});
    }

    // Keep the tiles still wanted, detach the others.
    std::vector<SingleMapTileNodePtr> kept;
    std::set<std::pair<std::int64_t, std::int64_t>> keptPlaces;
    for (const auto& tile : mapTiles_[*zoom]) {
        if (wantedPlaces.count({tile->mapTileX(), tile->mapTileY()}) > 0) {
            kept.push_back(tile);
            keptPlaces.insert({tile->mapTileX(), tile->mapTileY()});
        } else {
            detachTile(tile);
        }
    }
    mapTiles_[*zoom] = kept;

    // A kept tile whose download failed gets another chance.
    for (const auto& tile : kept) {
        // Only a tile marked failed and still without an image is asked again; the flag is cleared
        // first so that a new failure can set it again.
        if (tile->failedDownload() && !tile->tileImage()) {
            tile->setFailedDownload(false);
            requestTileImage(*tile);
        }
    }

    // The engine is taken once, and both it and the live map() are checked before each new tile.
    std::shared_ptr<QuorvelMapEngine> engine = map();
    for (const MapTileIndex& index : wanted) {
        // A delegate answering inside a request may have detached the layer.
        if (!engine || !map()) {
            return;
        }
        if (keptPlaces.count({index.x, index.y}) > 0) {
            continue;
        }
        auto tile = SingleMapTileNode::create(index.x, index.y, *zoom);
        tile->setMapTileNode(self());
        // The tile is in mapTiles_ before setMap, so any delivery reached from inside setMap finds
        // it through tileAt.
        mapTiles_[*zoom].push_back(tile);
        tile->setMap(engine);
    }
}

// --- requests ------------------------------------------------------------------------------

void MapTileNode::requestTileImage(SingleMapTileNode& tile) {
    if (!map()) {
        return;
    }
    // A cached null image also counts as an answer, so a tile known to have no picture makes no
    // request.
    if (readCachedTile(tile)) {
        return;
    }
    // Downloads need both the URL layer flag and a constructor; otherwise the delegate is asked.
    if (imageUrlLayer_ && imageUrlConstructor_) {
        createMapUrlTileDownloadTask(tile);
        return;
    }
    askDelegate(tile);
}

void MapTileNode::askDelegate(SingleMapTileNode& tile) {
    std::shared_ptr<QuorvelMapEngine> engine = map();
    std::shared_ptr<QuorvelMapEngineDelegate> delegate = engine ? engine->delegate() : nullptr;
    // A synchronous layer answers at once; without a delegate, a null image is delivered and
    // cached as no picture.
    if (synchronousLayer_) {
        gfx::ImagePtr image =
            delegate ? delegate->tileForX(tile.mapTileX(), tile.mapTileY(), tile.zoom()) : nullptr;
        provideTile(tile.mapTileX(), tile.mapTileY(), tile.zoom(), std::move(image), true);
        return;
    }
    if (delegate) {
        // The delegate answers later through provideTileForX on this layer.
        delegate->tileRequestedForX(tile.mapTileX(), tile.mapTileY(), tile.zoom(), self());
    }
}

bool MapTileNode::readCachedTile(SingleMapTileNode& tile) {
    std::optional<gfx::ImagePtr> cached = mapTileImages_.lookup(tile.index());
    if (!cached) {
        return false;
    }
    tile.setFailedDownload(false);
    tile.setImage(*cached);
    // Only a real image starts the clean-up timer.
    if (tile.tileImage()) {
        restartTileCleanupTimer();
    }
    return true;
}

void MapTileNode::insertCachedTile(const MapTileIndex& tile, gfx::ImagePtr image) {
    mapTileImages_.insert(tile, std::move(image));
}

void MapTileNode::createMapUrlTileDownloadTask(SingleMapTileNode& tile) {
    // Indices are never negative: the tile set is clamped to the world.
    std::shared_ptr<const ns::URL> url = imageUrlConstructor_(
        static_cast<std::uint64_t>(tile.mapTileX()), static_cast<std::uint64_t>(tile.mapTileY()),
        static_cast<std::uint64_t>(tile.zoom()));
    // Without a URL no request is made, and the tile is neither answered nor marked failed.
    if (!url) {
        return;
    }
    // Held weakly so that a pending download does not keep the layer alive; an answer that arrives
    // after the layer is gone is dropped.
    std::weak_ptr<MapTileNode> weakSelf = self();
    MapTileIndex index = tile.index();
    MapTileURLLoader::load(*url, [weakSelf, index](MapTileURLLoader::Outcome outcome,
                                                   gfx::ImagePtr image) {
        // A failed download is not cached and marks the tile failed, so the next reconciliation
        // retries it; any other outcome, even a null image, is cached.
        Keep keep = outcome == MapTileURLLoader::Outcome::Failed ? Keep::Forget : Keep::Remember;
        auto apply = [weakSelf, index, image = std::move(image), keep]() mutable {
            if (auto layer = weakSelf.lock()) {
                layer->deliver(index, std::move(image), true, keep);
            }
        };
        if (isOnMainThreadOfTileLayer()) {
            apply();
        } else {
            dispatch::asyncMain(std::move(apply));
        }
    });
}

// --- deliveries ------------------------------------------------------------------------------

void MapTileNode::provideTileForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                                  gfx::ImagePtr image) {
    // Marked as external, so deliver ignores it on a layer that downloads from URLs.
    provideTile(x, y, zoom, std::move(image), false);
}

void MapTileNode::provideTile(std::int64_t x, std::int64_t y, std::int64_t zoom,
                              gfx::ImagePtr image, bool internally) {
    // Answers from other threads are moved to the main thread and come back in here.
    if (!isOnMainThreadOfTileLayer()) {
        std::weak_ptr<MapTileNode> weakSelf = self();
        dispatch::asyncMain([weakSelf, x, y, zoom, image = std::move(image), internally]() mutable {
            if (auto layer = weakSelf.lock()) {
                layer->provideTile(x, y, zoom, std::move(image), internally);
            }
        });
        return;
    }
    deliver({x, y, zoom}, std::move(image), internally, Keep::Remember);
}

void MapTileNode::deliver(const MapTileIndex& index, gfx::ImagePtr image, bool internally,
                          Keep keep) {
    if (!internally && imageUrlLayer_ && imageUrlConstructor_) {
        return;
    }
    // If the tile is no longer held at that zoom, the answer is dropped and not cached either.
    SingleMapTileNodePtr tile = tileAt(index);
    if (!tile) {
        return;
    }
    if (keep == Keep::Remember) {
        insertCachedTile(index, image);
    }
    if (image) {
        restartTileCleanupTimer();
    }
    // Set from keep even when an image arrives, so a remembered delivery clears an earlier
    // failure.
    tile->setFailedDownload(keep == Keep::Forget);
    tile->setImage(std::move(image));
}

SingleMapTileNodePtr MapTileNode::tileAt(const MapTileIndex& index) const {
    auto level = mapTiles_.find(index.zoom);
    if (level == mapTiles_.end()) {
        return nullptr;
    }
    for (const auto& tile : level->second) {
        if (tile->mapTileX() == index.x && tile->mapTileY() == index.y) {
            return tile;
        }
    }
    return nullptr;
}

// --- clean-up ------------------------------------------------------------------------------

void MapTileNode::restartTileCleanupTimer() {
    // A running timer, or one being scheduled, is left alone, so later images do not postpone the
    // clean-up; the flag stays set until the clean-up pass clears it.
    if ((tileCleanupTimer_ && tileCleanupTimer_->isValid()) || startedCleanupTimer_) {
        return;
    }
    // Set before scheduling, which may run later on the main thread, so a second call in between
    // starts no second timer.
    startedCleanupTimer_ = true;
    std::weak_ptr<MapTileNode> weakSelf = self();
    auto schedule = [weakSelf] {
        auto layer = weakSelf.lock();
        if (!layer) {
            return;
        }
        if (layer->tileCleanupTimer_) {
            layer->tileCleanupTimer_->invalidate();
        }
        layer->tileCleanupTimer_ =
            ns::Timer::scheduledTimer(kCleanupDelay, false, [weakSelf](ns::Timer&) {
                if (auto strong = weakSelf.lock()) {
                    strong->checkTilesAtOtherZoomLevels();
                }
            });
    };
    if (isOnMainThreadOfTileLayer()) {
        schedule();
    } else {
        dispatch::asyncMain(std::move(schedule));
    }
}

void MapTileNode::stopCleanupTimer() {
    if (tileCleanupTimer_) {
        tileCleanupTimer_->invalidate();
        tileCleanupTimer_.reset();
    }
}

void MapTileNode::checkTilesAtOtherZoomLevels() {
    // Cleared first, so an image arriving after this pass can start the next timer.
    startedCleanupTimer_ = false;
    stopCleanupTimer();
    std::optional<std::int64_t> current = MapTileCover::tileZoom(lastCheck_.lastTileCheckZoom());
    if (mapTiles_.empty() || !current) {
        return;
    }
    std::optional<MapTileCover::BoundingBox> box;
    std::int64_t boxZoom = *current;
    // Without a projection the box stays none, and finer levels then cover nothing.
    if (const auto& projection = cameraProjection()) {
        box = MapTileCover::boundingBoxTiles(*projection);
        boxZoom = MapTileCover::tileZoom(projection->mapZoom()).value_or(*current);
    }

    // What each level shows before this pass; lower levels are judged by the levels
    // above them as they were.
    std::map<std::int64_t, std::vector<MapTileStatus>> statuses;
    for (const auto& [zoom, tiles] : mapTiles_) {
        statuses[zoom] = tileStatusesOf(tiles);
    }
    // mapTiles_ is ordered by zoom, so its last key is the finest level held.
    std::int64_t highest = mapTiles_.rbegin()->first;
    auto coveredAt = [&](const SingleMapTileNode& tile, std::int64_t level) {
        auto it = statuses.find(level);
        return it != statuses.end() &&
               MapTileCoverage::isCovered(tile.index(), it->second, box, boxZoom);
    };

    for (auto& [level, tiles] : mapTiles_) {
        if (level == *current) {
            continue;
        }
        std::vector<SingleMapTileNodePtr> kept;
        for (const auto& tile : tiles) {
            // Example: with current zoom 15 and levels 13, 15 and 17, a tile at 13 is tested
            // against 15 and then against 14 to 17 (absent levels never cover); a tile at 17, the
            // finest, is tested only against its parent at 15.
            bool remove = coveredAt(*tile, *current);
            if (!remove && level != highest && *current != highest) {
                for (std::int64_t finer = level + 1; finer <= highest && !remove; ++finer) {
                    remove = coveredAt(*tile, finer);
                }
            }
            if (remove) {
                detachTile(tile);
            } else {
                kept.push_back(tile);
            }
        }
        tiles = std::move(kept);
    }
    // Emptied levels other than the current one are dropped; the current level stays even when
    // empty.
    std::erase_if(mapTiles_, [&](const auto& entry) {
        return entry.first != *current && entry.second.empty();
    });
}

void MapTileNode::clearMapData() {
    mapTileImages_.clear();
    // Exchanged out first, so mapTiles_ is already empty while the tiles are detached.
    auto tiles = std::exchange(mapTiles_, {});
    for (auto& [zoom, level] : tiles) {
        for (const auto& tile : level) {
            detachTile(tile);
        }
    }
    stopCleanupTimer();
    startedCleanupTimer_ = false;
    // Resetting the throttle makes the next frame step work out the tile set again.
    lastCheck_.reset();
}

void MapTileNode::detachTile(const SingleMapTileNodePtr& tile) {
    tile->setMap(nullptr);
}

// --- GeoNode ---------------------------------------------------------------------------------

void MapTileNode::clearEverything() {
    GeoNode::clearEverything();
    clearMapData();
}

void MapTileNode::addToMap(QuorvelMapEngineSceneView& view) {
    GeoNode::addToMap(view);
    // A layer added to a view starts with no tiles, no cache and no timer.
    clearMapData();
}
