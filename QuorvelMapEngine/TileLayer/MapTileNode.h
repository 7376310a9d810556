#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ns/Timer.h"
#include "QuorvelMapEngine/API/QuorvelMapTileLayer.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/TileLayer/MapTileCheckThrottle.h"
#include "QuorvelMapEngine/TileLayer/MapTileImageCache.h"
#include "QuorvelMapEngine/TileLayer/MapTileIndex.h"
#include "QuorvelMapEngine/TileLayer/SingleMapTileNode.h"

// A raster map of 256-point Web-Mercator tiles, one tile zoom at a time (the public
// zoom rounded). In the frame step, at most once a second and only after a noticeable
// camera change, it works out which tiles the camera sees, keeps a tile node for each
// and asks for the missing pictures: from its memory of answers, from a URL the
// client's block builds (through the shared URL session and cache), or from the engine
// delegate, at once (`synchronousLayer`) or later through provideTileForX().
//
// Tiles of other zooms stay on screen under the new ones until those cover them; a
// one-shot 1 s timer, started when a picture arrives, then removes them.
//
// Threads: the frame step runs on the main thread with the rest of the engine;
// pictures delivered from any other thread (provideTileForX(), download completions)
// are applied in a task on the main queue. So the tile set and the memory of answers
// are only ever touched on the main thread, without locks.
//
// Answers worth keeping: a picture, or "no tile" from the delegate or from a server
// (404/410). A failed download (no answer, an error status, bytes that are no picture)
// finishes the tile without picture but is not remembered: the tile is asked again at
// the next tile check that keeps it and whenever it is created anew.
class MapTileNode : public GeoNode, public QuorvelMapTileLayer {
  public:
    static constexpr double kCleanupDelay = 1.0;

    static std::shared_ptr<MapTileNode> create();
    MapTileNode();
    ~MapTileNode() override;

    // --- QuorvelMapTileLayer -------------------------------------------------------------
    bool synchronousLayer() const override { return synchronousLayer_; }
    void setSynchronousLayer(bool synchronous) override { synchronousLayer_ = synchronous; }
    bool imageUrlLayer() const override { return imageUrlLayer_; }
    void setImageUrlLayer(bool imageUrlLayer) override { imageUrlLayer_ = imageUrlLayer; }
    ImageUrlConstructor imageUrlConstructor() const override { return imageUrlConstructor_; }
    void setImageUrlConstructor(ImageUrlConstructor constructor) override {
        imageUrlConstructor_ = std::move(constructor);
    }
    // Any thread. Ignored by a URL layer (it loads its own pictures).
    void provideTileForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                         gfx::ImagePtr image) override;

    // --- The last tile check -------------------------------------------------------------
    float lastTileCheckZoom() const { return lastCheck_.lastTileCheckZoom(); }
    float lastTileCheckRotation() const { return lastCheck_.lastTileCheckRotation(); }
    float lastTileCheckViewingAngle() const { return lastCheck_.lastTileCheckViewingAngle(); }
    std::optional<WorldMapPoint> lastTileCheckTarget() const {
        return lastCheck_.lastTileCheckTarget();
    }
    double lastTileCheckTimestamp() const { return lastCheck_.lastTileCheckTimestamp(); }

    // --- Tiles and their pictures --------------------------------------------------------
    // The tile nodes held per tile zoom, in the order they were created.
    const std::map<std::int64_t, std::vector<SingleMapTileNodePtr>>& mapTiles() const {
        return mapTiles_;
    }
    const MapTileImageCache& mapTileImages() const { return mapTileImages_; }
    const std::shared_ptr<ns::Timer>& tileCleanupTimer() const { return tileCleanupTimer_; }
    bool startedCleanupTimer() const { return startedCleanupTimer_; }

    // Empties everything: the memory of answers, every tile node (detached), the
    // clean-up timer and the last check, so the next frame checks again.
    void clearMapData();
    // Works out the tile set for the last check's zoom now.
    void recalculateTilesSet();
    // Schedules the clean-up in 1 s unless one is pending.
    void restartTileCleanupTimer();
    // Removes the tiles of other zooms that the tiles of the current zoom (or of a finer
    // one) cover.
    void checkTilesAtOtherZoomLevels();
    // An answer for a tile: from outside (`internally` false) or from the layer's own
    // requests. Off the main thread it is applied in a task on the main queue. An answer
    // for a tile the layer does not hold is dropped and not remembered.
    void provideTile(std::int64_t x, std::int64_t y, std::int64_t zoom, gfx::ImagePtr image,
                     bool internally);
    // Asks for a tile's picture: memory, URL, or delegate (first that applies).
    void requestTileImage(SingleMapTileNode& tile);

    // --- GeoNode ---------------------------------------------------------------------------
    // The base clean-up, then clearMapData().
    void clearEverything() override;
    // The base step, then clearMapData(): a layer (re)attached starts empty.
    void addToMap(QuorvelMapEngineSceneView& view) override;
    // The base step, then, while attached, the tile check with the public zoom.
    void update(float zoom, float rotation, float viewingAngle) override;

  private:
    // How a delivered answer is kept.
    enum class Keep { Remember, Forget };

    std::shared_ptr<MapTileNode> self();
    bool needsToRecalculateTiles(float zoom, float rotation, float viewingAngle);
    std::vector<MapTileIndex> tilesToDisplay(float zoom) const;
    void checkTilesAtCurrentZoomLevel(const std::vector<MapTileIndex>& wanted);
    bool readCachedTile(SingleMapTileNode& tile);
    void insertCachedTile(const MapTileIndex& tile, gfx::ImagePtr image);
    void createMapUrlTileDownloadTask(SingleMapTileNode& tile);
    void askDelegate(SingleMapTileNode& tile);
    void deliver(const MapTileIndex& index, gfx::ImagePtr image, bool internally, Keep keep);
    SingleMapTileNodePtr tileAt(const MapTileIndex& index) const;
    void detachTile(const SingleMapTileNodePtr& tile);
    void stopCleanupTimer();

    bool synchronousLayer_ = false;
    bool imageUrlLayer_ = false;
    ImageUrlConstructor imageUrlConstructor_;
    MapTileCheckThrottle lastCheck_;
    std::map<std::int64_t, std::vector<SingleMapTileNodePtr>> mapTiles_;
    MapTileImageCache mapTileImages_;
    std::shared_ptr<ns::Timer> tileCleanupTimer_;
    bool startedCleanupTimer_ = false;
};

using MapTileNodePtr = std::shared_ptr<MapTileNode>;
